# SPDX-License-Identifier: MIT
# lampbench_windows_resources(TARGET DESCRIPTION): gives a Windows program its icon (16, 32,
# 48 and 256 pixels), the manifest both programs share, and its version information.
set(LAMPBENCH_COMPANY "The Lampbench developers")
set(LAMPBENCH_COPYRIGHT "Copyright (C) 2026 The Lampbench developers")
set(LAMPBENCH_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
string(REPLACE "." "," LAMPBENCH_VERSION_COMMAS "${LAMPBENCH_VERSION4}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/lampbench.manifest.in
               ${PROJECT_BINARY_DIR}/generated/lampbench.manifest @ONLY)

function(lampbench_windows_resources target description)
    set(LAMPBENCH_NAME ${target})
    set(LAMPBENCH_FILE ${target}.exe)
    set(LAMPBENCH_DESCRIPTION "${description}")
    # The Chinese block's description, as Explorer shows it on a Chinese system.
    if(target STREQUAL "lampbench")
        set(LAMPBENCH_DESCRIPTION_ZH "Lampbench 操作面板")
    else()
        set(LAMPBENCH_DESCRIPTION_ZH "Lampbench 命令行")
    endif()
    set(LAMPBENCH_ICON ${PROJECT_SOURCE_DIR}/resources/program.ico)
    set(LAMPBENCH_MANIFEST ${PROJECT_BINARY_DIR}/generated/lampbench.manifest)
    set(rc ${PROJECT_BINARY_DIR}/generated/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # windres sees neither file as a dependency of its own.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
        "${LAMPBENCH_ICON};${LAMPBENCH_MANIFEST}")
endfunction()
