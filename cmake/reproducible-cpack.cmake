# Run by cpack before its install step (CPACK_INSTALL_SCRIPTS, set by
# cmake/reproducible.cmake), so that everything cpack runs afterwards sees
# - SOURCE_DATE_EPOCH: from the environment, or else the one the build was
#   configured with. strip writes it into a Windows program's PE header;
#   CPack's DEB and ZIP generators give it to every member of a package;
#   reproducible-makensis.sh gives it to the files makensis stores;
# - TZ=UTC0, since a zip stores its members' times (also) in local time.
set(ENV{TZ} "UTC0")
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  if(CPACK_DURERUR_SOURCE_DATE_EPOCH)
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_DURERUR_SOURCE_DATE_EPOCH}")
  else()
    message(WARNING "No SOURCE_DATE_EPOCH: the packages carry today's times.")
  endif()
endif()
