#!/usr/bin/env bash
# Builds the engine and link tests with ThreadSanitizer and runs them: the acquisition thread against
# the fake unit while the GUI side pauses it, rebuilds the sample lists and paints from them (ctest
# label tsan), the acquisition step and the loop tests that start the thread, the update receiver,
# the unit client, the probe protocol, the winch link, the device model and the instrument simulator,
# and the adjustment and display-mode dialogs editing the record while the thread runs.
# Exits non-zero on any race report or failure. The default test command (./test) leaves the tsan
# label out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PILE_TSAN_BUILD:-build-tsan-engine}
jobs=${PILE_JOBS:-4}
tests=(tst_engine_threads tst_engine_query tst_engine_step tst_engine_updatereceiver tst_engine_updateframing
       tst_unit_client tst_probe_protocol tst_winch_link tst_device_model tst_instrument_simulator
       tst_adjust_running)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPILE_TSAN=ON -DPILE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${tests[@]}" instrument_simulator -j "$jobs"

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
pattern="^($(IFS='|'; echo "${tests[*]}"))\$"
run -R "$pattern"
