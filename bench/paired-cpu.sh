# CPU time of a command against a reference, for the bench scripts that
# source this file. They set $scratch (a folder of their own) and $runs.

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
