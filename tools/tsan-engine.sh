#!/usr/bin/env bash
# Builds the engine and link tests with ThreadSanitizer and runs them: the acquisition thread against
# the fake unit while the GUI side pauses it, rebuilds the sample lists and paints from them (ctest
# label tsan), the acquisition step and the loop tests that start the thread, the update receiver,
# the unit client, the probe protocol, the winch link, the device model and the instrument simulator,
# the adjustment, display-mode and test-parameter dialogs editing the record while the thread
# runs, the analysis reports of a save, whose next picture is built on a thread of its own
# while the pictures' rows are shared out to helper threads, the Wi-Fi worker with the phone
# discovery, the fixed-frame uploader with the terminal link's thread, and the phone upload's
# master and six senders.
# Exits non-zero on any race report or failure. The checker checks itself first: races planted in
# a slot against a test function, in a queued slot, in a posted event's handler and in a signal's
# argument passed by reference to a directly connected slot (tests/engine/tst_tsan_planted.cpp)
# must be reported, or the suppressions hide our code.
# The default test command (./test) leaves the tsan labels out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PILE_TSAN_BUILD:-build-tsan-engine}
jobs=${PILE_JOBS:-4}
tests=(tst_engine_threads tst_engine_query tst_engine_step tst_engine_updatereceiver tst_engine_updateframing
       tst_unit_client tst_probe_protocol tst_winch_link tst_device_model tst_instrument_simulator
       tst_adjust_running tst_anareport tst_anasave tst_phonelink tst_uploader tst_uploadphone)
planted=tst_tsan_planted

# The suppressions rely on no event class of ours being freed by the toolkit's event queue
# (tests/engine/tsan.supp).
sources=(core acquisition algorithms datafiles ui_common mainwindow settings analysis filemanager upload
         setup connectivity legacy app tests)
if grep -rnE '(class|struct)[[:space:]]+[A-Za-z_0-9]+[[:space:]]*(final[[:space:]]*)?:[^{;]*\bQ[A-Za-z]*Event\b' \
        --include='*.cpp' --include='*.h' "${sources[@]}"; then
    echo "tsan-engine: an event class of ours (above) would be freed inside a suppressed toolkit frame" >&2
    exit 1
fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPILE_TSAN=ON -DPILE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target "${tests[@]}" "$planted" instrument_simulator -j "$jobs"
# The toolkit's own thread pool goes unchecked (tests/TsanToolkitPool.cpp): in this build no code of
# ours may hand it work.
if find "$build" -name '*.o' ! -name 'TsanToolkitPool.cpp.o' -print0 | xargs -0 nm -A -C -u 2>/dev/null \
        | grep -E 'QThreadPool|QRunnable|QtConcurrent'; then
    echo "tsan-engine: the objects above hand work to the toolkit's thread pool, which is left unchecked" >&2
    exit 1
fi

export QT_QPA_PLATFORM=offscreen
# The toolkit is not instrumented: its own locking is invisible (see tests/engine/tsan.supp), and
# its wait conditions confuse the lock-order detector, so only data races are looked for.
# QProcess starts its children with a shared-memory fork, which the sanitizer takes for a fork of a
# threaded process; the child execs at once.
# Without TZ the C library reads the zone afresh on every local-time call, freeing and copying its
# name under a lock of its own the sanitizer cannot see; the same zone named once is kept.
export TZ=${TZ:-:/etc/localtime}
export TSAN_OPTIONS="halt_on_error=1 detect_deadlocks=0 report_signal_unsafe=0 die_after_fork=0 suppressions=$PWD/tests/engine/tsan.supp ${TSAN_OPTIONS:-}"
run() {
    # Loopback only; without a network namespace every peer is loopback anyway. TSan needs a
    # fixed address layout on kernels with wide mmap randomisation.
    local cmd=(ctest --test-dir "$build" --output-on-failure "$@")
    if command -v setarch >/dev/null; then
        cmd=(setarch "$(uname -m)" -R "${cmd[@]}")
    fi
    if unshare -n true 2>/dev/null; then
        unshare -n sh -c 'ip link set lo up 2>/dev/null || true; exec "$@"' sh "${cmd[@]}"
    else
        "${cmd[@]}"
    fi
}

# Each planted race must fail its test with a report that names our code on the sides it plants:
# the slot run directly on a second thread and the test function's own body, the slot queued to the
# event loop, the handler of a posted event, and the test function writing a value a directly
# connected signal hands on by reference.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
declare -A names=(
    ["$planted"]="PlantedSlotRace::Bump TestTsanPlanted::slotAndMainTouchOneInt"
    ["${planted}_queued"]="PlantedSlotRace::Bump"
    ["${planted}_event"]="PlantedEventRace::event"
    ["${planted}_argument"]="TestTsanPlanted::signalArgumentAndMainTouchOneInt"
)
for case in "$planted" "${planted}_queued" "${planted}_event" "${planted}_argument"; do
    if run -R "^$case\$" >"$log" 2>&1; then
        cat "$log"
        echo "tsan-engine: the race planted in $case was not reported; a suppression hides our code" >&2
        exit 1
    fi
    if ! grep -q "ThreadSanitizer: data race" "$log"; then
        cat "$log"
        echo "tsan-engine: $case failed without a race report" >&2
        exit 1
    fi
    for name in ${names[$case]}; do
        if ! grep -q "$name" "$log"; then
            cat "$log"
            echo "tsan-engine: the race report of $case does not name $name" >&2
            exit 1
        fi
    done
    echo "tsan-engine: the race planted in $case is reported"
done

pattern="^($(IFS='|'; echo "${tests[*]}"))\$"
run -R "$pattern"
