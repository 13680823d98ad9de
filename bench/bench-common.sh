# What the bench scripts that time a command against a reference share:
# their options, the CPU time of a command paired with the reference's, and
# the peak memory of a command streaming its input. They set $scratch (a
# folder of their own) before timing anything.

# read_options LETTERS USAGE ARGUMENT...: reads the options among -n RUNS
# (into $runs), -s MIB (into $size_mib) and -m MIB (into $memory_mib) that
# LETTERS names ("nm" for -n and -m), which the script has given their
# defaults; the arguments after them are left in the array $operands. A
# letter not in LETTERS, or one without its value, prints "usage: USAGE" and
# ends the script with exit status 2.
read_options() {
    local letters=$1 usage=$2
    shift 2
    while [[ "${1:-}" == -? && "$1" != -- ]]; do
        if [[ $letters != *"${1#-}"* || $# -lt 2 ]]; then
            echo "usage: $usage" >&2
            exit 2
        fi
        case $1 in
        -n) runs=$2 ;;
        -s) size_mib=$2 ;;
        -m) memory_mib=$2 ;;
        esac
        shift 2
    done
    [[ "${1:-}" != -- ]] || shift
    operands=("$@")
}

# peak_kib "MAKE INPUT" COMMAND...: the peak resident memory in KiB of
# COMMAND reading what the shell command MAKE INPUT writes, its output
# thrown away; only COMMAND is measured.
peak_kib() {
    local make=$1
    shift
    sh -c "$make" | /usr/bin/time -f '%M' -o "$scratch/time" "$@" >/dev/null
    cat "$scratch/time"
}

# cpu FILE COMMAND...: the CPU seconds (user + sys, children included) of one
# run of COMMAND with FILE as standard input and /dev/null as output.
cpu() {
    local input=$1
    shift
    /usr/bin/time -f '%U %S' -o "$scratch/time" "$@" <"$input" >/dev/null
    awk '{ printf "%.3f\n", $1 + $2 }' "$scratch/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired FILE A... -- B...: one uncounted run of each (the file into the
# page cache), then $runs runs of each in turn (A B A B ...) so that a drift
# of the machine's speed hits both. Prints "MEDIAN-A MEDIAN-B RATIO".
paired() {
    local input=$1
    shift
    local first=() second=() a=() b=() i
    while [[ $1 != -- ]]; do
        first+=("$1")
        shift
    done
    shift
    second=("$@")
    cpu "$input" "${first[@]}" >/dev/null
    cpu "$input" "${second[@]}" >/dev/null
    for ((i = 0; i < runs; ++i)); do
        a+=("$(cpu "$input" "${first[@]}")")
        b+=("$(cpu "$input" "${second[@]}")")
    done
    local ma mb
    ma=$(printf '%s\n' "${a[@]}" | median)
    mb=$(printf '%s\n' "${b[@]}" | median)
    echo "$ma $mb $(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
}
