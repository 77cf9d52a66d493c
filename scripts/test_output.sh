# Output handling of the test scripts, sourced by them: a step's whole output goes to a log file,
# the terminal gets one summary line per step and, when the step fails, each failing test with
# its output (ctest and Google Test logs), or the end of the log for any other program.
#
#   run_logged LABEL LOG COMMAND [ARGUMENT...]
#
# runs COMMAND with stdout and stderr in LOG and returns its exit code; it works under
# "set -euo pipefail" as without.

# Longest output printed for one failing test; the rest is in the log.
KVA_FAILURE_LINES="${KVA_FAILURE_LINES:-120}"

run_logged() {
    local label="$1" log="$2"
    shift 2
    mkdir -p "$(dirname "$log")"
    local start=$SECONDS rc=0
    # Safe under "set -e": the summary is printed before the caller sees the failure.
    "$@" >"$log" 2>&1 || rc=$?
    local took=$((SECONDS - start)) summary
    summary="$(log_summary "$log")"
    if [ $rc -eq 0 ]; then
        echo "ok      $label${summary:+: $summary} (${took} s, log: $(shown_path "$log"))"
    else
        echo "FAILED  $label${summary:+: $summary} (exit code $rc, ${took} s, log: $(shown_path "$log"))"
        print_failures "$log"
    fi
    return $rc
}

# The log's path as the reader finds it from the current folder.
shown_path() {
    case "$1" in
    "$PWD"/*) echo "${1#"$PWD"/}" ;;
    *) echo "$1" ;;
    esac
}

# "N tests, F failed" from a ctest log, "N passed, F failed" from a Google Test log.
log_summary() {
    local log="$1" line text
    text="$(tr -d '\r' <"$log")" # programs under Wine end their lines with CR LF
    line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' <<<"$text" | tail -n1 || true)"
    if [ -n "$line" ]; then
        sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2 tests, \1 failed/' <<<"$line"
        return
    fi
    local passed failed
    passed="$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.$/\1/p' <<<"$text" | tail -n1)"
    failed="$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:$/\1/p' <<<"$text" | tail -n1)"
    if [ -n "$passed" ] || [ -n "$failed" ]; then
        echo "${passed:-0} passed, ${failed:-0} failed"
    fi
}

# Each failing test of the log with its output, indented; the end of the log when no test
# can be told apart (a build, a crash before the first test).
print_failures() {
    local log="$1" found
    if grep -qE '^ *([0-9]+/[0-9]+ )?Test +#[0-9]+: ' "$log"; then
        found="$(ctest_failures "$log")"
    elif grep -q '^\[ RUN      \] ' "$log"; then
        found="$(gtest_failures "$log")"
    fi
    if [ -n "${found:-}" ]; then
        echo "$found"
    else
        echo "        (end of the log)"
        tail -n 60 "$log" | sed 's/^/        /'
    fi
}

# ctest with --output-on-failure prints a failed test's output right after its result line.
ctest_failures() {
    awk -v most="$KVA_FAILURE_LINES" '
        { sub(/\r$/, "") }
        function flush() {
            if (name != "") {
                print "FAILED  " name " (" status ")"
                printf "%s", out
                if (lines > most) print "        ... " (lines - most) " more lines in the log"
            }
            name = ""; out = ""; lines = 0
        }
        /^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: / {
            flush()
            if ($0 !~ /Passed +[0-9.]+ sec$/) {
                rest = $0
                sub(/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: /, "", rest)
                name = rest
                sub(/ .*$/, "", name)
                status = rest
                sub(/^[^ ]+ \.*/, "", status)
                sub(/^\*\*\*/, "", status)
                gsub(/  +/, " ", status)
            }
            next
        }
        /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ { flush(); next }
        # Google Test frame lines of a single-case run say nothing about the fault.
        /^Running main\(\) from / || /^Note: Google Test filter/ || /^\[(==========|----------)\]/ { next }
        /^\[  PASSED  \] 0 tests/ || /^\[  FAILED  \] [0-9]+ tests?, listed below/ || /^ *[0-9]+ FAILED TESTS?$/ { next }
        /^$/ { next }
        name != "" {
            lines++
            if (lines <= most) out = out "        " $0 "\n"
        }
        END { flush() }
    ' "$1"
}

# A failing Google Test case runs from its "[ RUN ]" line to its "[  FAILED  ]" line; a case
# without an end line is where the program stopped.
gtest_failures() {
    awk -v most="$KVA_FAILURE_LINES" '
        { sub(/\r$/, "") }
        function show(title) {
            print "FAILED  " title
            printf "%s", out
            if (lines > most) print "        ... " (lines - most) " more lines in the log"
        }
        /^\[ RUN      \] / {
            name = substr($0, 14); out = ""; lines = 0; running = 1; next
        }
        running && /^\[       OK \] / { running = 0; next }
        running && /^\[  FAILED  \] / {
            running = 0; show(substr($0, 14)); next
        }
        running {
            lines++
            if (lines <= most) out = out "        " $0 "\n"
        }
        END { if (running) show(name " (did not end)") }
    ' "$1"
}
