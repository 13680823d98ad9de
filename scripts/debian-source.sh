# Sourced by the scripts that need a Debian source package.
# fetch_debian_source WORKDIR PACKAGE=VERSION: unpacks the source package in
# WORKDIR and prints the folder it is in. apt runs with a private
# configuration: deb-src entries made from the machine's own deb entries,
# package lists and downloads under WORKDIR/apt. The machine's apt sources and
# lists are not touched. apt's own output goes to standard error.
fetch_debian_source() {
  local work=$1 wanted=$2 apt f
  apt=$work/apt
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  local apt_options=(
    -o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists"
    -o "Dir::Cache=$apt/cache"
    -o "Debug::NoLocking=1"
  )
  # A third-party entry without sources only costs a warning; the Debian ones
  # are what count, and apt-get source below says so when they are missing.
  apt-get "${apt_options[@]}" update -qq >&2 ||
    echo "fetch_debian_source: apt-get update reported errors (continuing)" >&2
  (cd "$work" && apt-get "${apt_options[@]}" source -qq "$wanted" >&2) || return 1
  local src
  src=$(find "$work" -maxdepth 1 -type d -name "${wanted%%=*}-*" | head -n1)
  if [[ -z "$src" ]]; then
    echo "fetch_debian_source: no ${wanted%%=*} source was unpacked" >&2
    return 1
  fi
  echo "$src"
}
