# Build options as interface targets: every target of ours links trundle_options.
add_library(trundle_options INTERFACE)
target_compile_features(trundle_options INTERFACE cxx_std_20)
target_compile_options(trundle_options INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers>)
target_include_directories(trundle_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(TRUNDLE_SANITIZE)
    target_compile_options(trundle_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(trundle_options INTERFACE -fsanitize=address,undefined)
endif()

# One test executable per area, labelled by area: ctest -L <area>.
function(trundle_add_test name)
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE trundle_options GTest::gtest_main GTest::gmock ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    # One target builds every test program (CI's sanitizer build needs no more than these).
    if(NOT TARGET trundle_unit_tests)
        add_custom_target(trundle_unit_tests)
    endif()
    add_dependencies(trundle_unit_tests ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
