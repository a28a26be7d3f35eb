# Shared build helpers: sanitizers, tests, fuzz targets, benchmarks.

function(pile_setup_sanitizers)
    if(PILE_SANITIZERS)
        add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                            -fno-sanitize-recover=undefined)
        add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
    endif()
    if(PILE_LIBFUZZER)
        add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
    endif()
    if(PILE_TSAN)
        add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
        add_link_options(-fsanitize=thread)
    endif()
endfunction()

# Environment every test runs with: offscreen screen of a chosen size, every peer on loopback,
# the test's outputs under test-output/. ZEPW_APP_DIR is not set: a test that needs a program folder of
# its own sets one itself (AppPaths::setProgramDir on a scratch folder); otherwise the program folder is
# the test binary's own directory.
set(PILE_TEST_SCREEN_DIR ${CMAKE_SOURCE_DIR}/tests/screens)
set(PILE_LOOPBACK_ENV
    ZEPW_UNIT_HOST=127.0.0.1
    ZEPW_WINCH_HOST=127.0.0.1
    ZEPW_PHONE_HOST=127.0.0.1
    ZEPW_DISCOVERY_BROADCAST=127.255.255.255
    ZEPW_WEB_HOST=127.0.0.1
    ZEPW_DEVICE=0
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    QT_QPA_FONTDIR=/usr/share/fonts
)

# pile_add_test(name SOURCES a.cpp ... LIBS lib ... [SCREEN 1024x768|800x600] [LABELS l ...] [TIMEOUT s]
#               [ARGS a ...])
function(pile_add_test name)
    cmake_parse_arguments(T "" "SCREEN;TIMEOUT" "SOURCES;LIBS;LABELS;ENV;ARGS" ${ARGN})
    if(NOT T_SCREEN)
        set(T_SCREEN 1024x768)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${name} ${T_SOURCES})
    if(PILE_TSAN)
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/TsanToolkitPool.cpp)
    endif()
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    pile_add_test_run(${name} EXECUTABLE ${name} SCREEN ${T_SCREEN} TIMEOUT ${T_TIMEOUT} LABELS ${T_LABELS}
                      ENV ${T_ENV} ARGS ${T_ARGS})
endfunction()

# One more test run of an executable made by pile_add_test, with its own arguments (a test that
# needs a fresh process per case names the case: "testFunction:row").
# pile_add_test_run(name EXECUTABLE target [ARGS a ...] [SCREEN ...] [LABELS ...] [TIMEOUT s] [ENV ...])
function(pile_add_test_run name)
    cmake_parse_arguments(T "" "EXECUTABLE;SCREEN;TIMEOUT" "LABELS;ENV;ARGS" ${ARGN})
    if(NOT T_SCREEN)
        set(T_SCREEN 1024x768)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_test(NAME ${name} COMMAND ${T_EXECUTABLE} ${T_ARGS})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${PILE_TEST_SCREEN_DIR}/${T_SCREEN}.json;PILE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;PILE_SOURCE_DIR=${CMAKE_SOURCE_DIR};${PILE_LOOPBACK_ENV};${T_ENV}")
endfunction()

# pile_add_fuzzer(name SOURCES fuzz_x.cpp LIBS ... [SEEDS dir] [RUNS n] [MAXLEN n] [RSS_GROWTH_MB n])
# The target defines LLVMFuzzerTestOneInput. In the normal (gcc, sanitizer) build it is linked with a
# small driver that feeds the seeds and a bounded number of pseudo-random inputs, and runs under ctest.
# With PILE_LIBFUZZER (clang) it is a real libFuzzer binary, run by ctest for a bounded number of runs.
function(pile_add_fuzzer name)
    cmake_parse_arguments(F "" "SEEDS;RUNS;MAXLEN;RSS_GROWTH_MB" "SOURCES;LIBS" ${ARGN})
    if(NOT F_RUNS)
        set(F_RUNS 20000)
    endif()
    if(NOT F_MAXLEN)
        set(F_MAXLEN 8192)
    endif()
    if(PILE_LIBFUZZER)
        add_executable(${name} ${F_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE ${F_LIBS})
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
        set(args -runs=${F_RUNS} -max_len=${F_MAXLEN} -max_total_time=60 -rss_limit_mb=4096)
        if(F_SEEDS)
            set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
            add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env
                     sh -c "mkdir -p ${corpus} && cp -r ${F_SEEDS}/. ${corpus}/ && exec $<TARGET_FILE:${name}> ${args} ${corpus}")
        else()
            add_test(NAME ${name} COMMAND ${name} ${args})
        endif()
        set_tests_properties(${name} PROPERTIES LABELS libfuzzer TIMEOUT 180
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${PILE_LOOPBACK_ENV}")
        add_dependencies(fuzzers ${name})
    else()
        add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzDriver.cpp)
        target_link_libraries(${name} PRIVATE ${F_LIBS})
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
        set(growth)
        if(DEFINED F_RSS_GROWTH_MB)
            set(growth --rss-growth-mb ${F_RSS_GROWTH_MB})
        endif()
        add_test(NAME ${name} COMMAND ${name} --runs ${F_RUNS} --max-len ${F_MAXLEN} ${growth} ${F_SEEDS})
        set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${PILE_LOOPBACK_ENV}")
    endif()
endfunction()

# pile_add_bench(name SOURCES ... LIBS ...): Google Benchmark or plain programs; never run by ctest.
function(pile_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
endfunction()
