#!/usr/bin/env bash
# Builds the engine and link tests with ThreadSanitizer and runs them: the acquisition thread against
# the fake unit while the GUI side pauses it, rebuilds the sample lists and paints from them (ctest
# label tsan), the acquisition step and the loop tests that start the thread, the update receiver,
# the unit client, the probe protocol, the winch link, the device model and the instrument simulator,
# and the adjustment, display-mode and test-parameter dialogs editing the record while the thread
# runs.
# Exits non-zero on any race report or failure. The checker checks itself first: a race planted in
# a slot (tests/engine/tst_tsan_planted.cpp) must be reported, or the suppressions hide our code.
# The default test command (./test) leaves the tsan labels out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PILE_TSAN_BUILD:-build-tsan-engine}
jobs=${PILE_JOBS:-4}
tests=(tst_engine_threads tst_engine_query tst_engine_step tst_engine_updatereceiver tst_engine_updateframing
       tst_unit_client tst_probe_protocol tst_winch_link tst_device_model tst_instrument_simulator
       tst_adjust_running)
planted=tst_tsan_planted

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPILE_TSAN=ON -DPILE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target "${tests[@]}" "$planted" instrument_simulator -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# The toolkit is not instrumented: its own locking is invisible (see tests/engine/tsan.supp), and
# its wait conditions confuse the lock-order detector, so only data races are looked for.
# QProcess starts its children with a shared-memory fork, which the sanitizer takes for a fork of a
# threaded process; the child execs at once.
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

# Each planted race (a slot run directly on a second thread, and a slot queued to the event loop)
# must fail its test with a report that names the slot.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for case in "$planted" "${planted}_queued"; do
    if run -R "^$case\$" >"$log" 2>&1; then
        cat "$log"
        echo "tsan-engine: the race planted in $case was not reported; a suppression hides our code" >&2
        exit 1
    fi
    if ! grep -q "ThreadSanitizer: data race" "$log" || ! grep -q "PlantedSlotRace::Bump" "$log"; then
        cat "$log"
        echo "tsan-engine: $case failed without a race report on its slot" >&2
        exit 1
    fi
    echo "tsan-engine: the race planted in $case is reported"
done

pattern="^($(IFS='|'; echo "${tests[*]}"))\$"
run -R "$pattern"
