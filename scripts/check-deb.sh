#!/usr/bin/env bash
# Builds the Debian package of a Linux build folder (build/default unless
# given) with CPack and checks it:
#  - lintian fails on any error or warning; informational tags fail too,
#    unless accepted below with the reason (pedantic and experimental tags
#    are shown only);
#  - the newest changelog entry names the package's version;
#  - hardening-check on every program in the package: PIE, stack protector,
#    full RELRO and bind-now, and fortify on every compile command of the
#    build (see below for why fortify is not judged on the programs).
# Usage: scripts/check-deb.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
[[ -f $build/CPackConfig.cmake ]] || { echo "check-deb: $build is no configured build folder" >&2; exit 2; }
for tool in cpack lintian hardening-check dpkg-deb dpkg-parsechangelog; do
  command -v "$tool" > /dev/null || { echo "check-deb: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done

rm -f "$build"/durerur_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/durerur_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "check-deb: expected one .deb in $build" >&2; exit 1; }
deb=${debs[0]}
echo "check-deb: $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

# Informational lintian tags that are accepted, each with its reason.
declare -A accepted_info_tags=(
  # lintian, like hardening-check, counts a program as fortified only when
  # it calls a __*_chk function. These programs call none although they are
  # built with -D_FORTIFY_SOURCE=2: their fortifiable calls either are proven
  # safe when compiled (a read into an array of exactly the size given) or
  # copy into memory whose size the compiler cannot see (std::string,
  # std::vector), where fortify adds no check. The compile commands are
  # checked for the flag below.
  [hardening-no-fortify-functions]=1
)

status=0
echo
echo "=== lintian"
report=$(mktemp)
unpacked=$(mktemp -d)
trap 'rm -rf "$report" "$unpacked"' EXIT
if ! lintian --fail-on error,warning --display-info --display-experimental --pedantic "$deb" | tee "$report"; then
  echo "check-deb: lintian reports errors or warnings" >&2
  status=1
fi
while read -r tag; do
  if [[ -z ${accepted_info_tags[$tag]:-} ]]; then
    echo "check-deb: informational lintian tag $tag is not accepted in $0" >&2
    status=1
  fi
done < <(sed -n 's/^I: [^ ]*: \([^ ]*\).*/\1/p' "$report" | sort -u)

echo
echo "=== changelog version"
package_version=$(dpkg-deb --field "$deb" Version)
changelog_version=$(dpkg-parsechangelog -l packaging/debian/changelog -SVersion)
if [[ $package_version != "$changelog_version" ]]; then
  echo "check-deb: the package is $package_version, but packaging/debian/changelog's newest entry is $changelog_version" >&2
  status=1
else
  echo "$package_version"
fi

echo
echo "=== hardening-check"
# Control-flow protection is not asked for (--nocfprotection): Debian 12's
# dpkg-buildflags does not add it, and hardening-check finds it only when
# every object linked in, the C library's start-up files among them, carries
# the IBT/SHSTK property, which Debian 12's do not. Fortify is shown but not
# judged on the programs (--nofortify), for the reason given with the lintian
# tag above; instead every compile command of the build must carry
# -D_FORTIFY_SOURCE=2 with optimisation.
dpkg-deb --extract "$deb" "$unpacked"
programs=()
while IFS= read -r -d '' file; do
  if [[ $(head -c 4 "$unpacked/$file" | od -An -tx1 | tr -d ' \n') == 7f454c46 ]]; then
    programs+=("$file")
  fi
done < <(cd "$unpacked" && find . -type f -perm -u+x -printf '%P\0' | sort -z)
[[ ${#programs[@]} -gt 0 ]] || { echo "check-deb: no programs in $deb" >&2; exit 1; }
if ! (cd "$unpacked" && hardening-check --nocfprotection --nofortify "${programs[@]}"); then
  echo "check-deb: a program lacks a hardening feature" >&2
  status=1
fi
commands=$(grep -c '"command":' "$build/compile_commands.json" || true)
unfortified=$(grep '"command":' "$build/compile_commands.json" |
  grep -v -e '-D_FORTIFY_SOURCE=2 .*-O[123s]' -e '-O[123s] .*-D_FORTIFY_SOURCE=2' || true)
if [[ $commands -eq 0 || -n $unfortified ]]; then
  echo "check-deb: compile commands without -D_FORTIFY_SOURCE=2 and optimisation:" >&2
  echo "${unfortified:-(none found in $build/compile_commands.json)}" >&2
  status=1
else
  echo "Fortify: -D_FORTIFY_SOURCE=2 with optimisation in all $commands compile commands"
fi

[[ $status -eq 0 ]] && echo "check-deb: $deb passes lintian and hardening-check"
exit $status
