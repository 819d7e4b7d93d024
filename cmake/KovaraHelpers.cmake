# Small helpers shared by every folder's CMakeLists.txt.

# All warnings on; warnings are errors when KOVARA_WERROR is set.
function(kovara_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${KOVARA_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
            -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
            $<$<BOOL:${KOVARA_WERROR}>:-Werror>)
    endif()
endfunction()

# Our libraries share one include root, the top of the tree, so that every
# include names its folder: #include "host/upgrade/catalogue/ModuleCatalogue.h".
function(kovara_include_root target)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A shared library of the suite, placed in Solutions/ beside the plugins.
function(kovara_suite_library target)
    add_library(${target} SHARED ${ARGN})
    kovara_warnings(${target})
    kovara_include_root(${target})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${KOVARA_SOLUTIONS_DIR}
        RUNTIME_OUTPUT_DIRECTORY ${KOVARA_SOLUTIONS_DIR}
        INSTALL_RPATH "$ORIGIN"
        BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# A Qt plugin loaded at run time from Solutions/.
function(kovara_plugin target)
    add_library(${target} MODULE ${ARGN})
    kovara_warnings(${target})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${KOVARA_SOLUTIONS_DIR}
        INSTALL_RPATH "$ORIGIN"
        BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# A Qt Test executable registered with CTest; widgets run on the offscreen platform.
function(kovara_qt_test target)
    add_executable(${target} ${ARGN})
    kovara_warnings(${target})
    target_link_libraries(${target} PRIVATE Qt5::Test)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 300)
endfunction()

# An executable that exports the classes the host exports to plugins (CTorvianHttp,
# CUpgrade, the module catalogue): KovaraAC itself, and the tests and tools that load
# the main-form plugin in its place. Every object of those libraries goes in,
# referenced by the executable or not.
function(kovara_exports_host_classes target)
    target_link_libraries(${target} PRIVATE kovara_upgrade kovara_http)
    foreach(lib kovara_upgrade kovara_http)
        set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
    endforeach()
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
