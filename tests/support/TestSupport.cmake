# The test helpers that need no window (fixtures, silent dialogs, the scratch folder), built as
# a static library over the given Qt-Core-only library of the program: erudan_core for the tests,
# benchmarks and helpers, the instrumented copy of it for the fuzz targets.
set(ERUDAN_TESTSUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

function(erudan_testsupport_core target core)
    set(dir ${ERUDAN_TESTSUPPORT_DIR})
    add_library(${target} STATIC ${dir}/Fixtures.cpp ${dir}/Fixtures.h ${dir}/Scratch.cpp
                                 ${dir}/Scratch.h ${dir}/SilentDialogs.h)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${target} PUBLIC ${core})
    target_include_directories(${target} PUBLIC ${dir}/..)
endfunction()
