# The Windows program ready to run: `cmake --build B --target trundle_deploy` fills B/deploy with
#   trundlings.exe, characters/,
#   the Qt plugins it loads (platforms/qwindows, styles/qwindowsvistastyle),
#   and every DLL these import that is not part of Windows: Qt's, the mingw runtime's and the
#   libraries' from tools/mingw-deps (found by walking the import tables).
set(TRUNDLE_DEPLOY_DIR ${PROJECT_BINARY_DIR}/deploy)
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
get_filename_component(qt_prefix ${qt_bin} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_runtime_dir ${libgcc} DIRECTORY)
set(dll_dirs ${qt_bin} ${TRUNDLE_MINGW_DEPS}/bin ${TRUNDLE_MINGW_DEPS}/lib ${gcc_runtime_dir}
    /usr/x86_64-w64-mingw32/lib /usr/x86_64-w64-mingw32/bin)

add_custom_target(trundle_deploy
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TRUNDLE_DEPLOY_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TRUNDLE_DEPLOY_DIR}/platforms ${TRUNDLE_DEPLOY_DIR}/styles
    # Debug information stays in the build folder's copy.
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:trundlings> ${TRUNDLE_DEPLOY_DIR}/trundlings.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${qt_prefix}/plugins/platforms/qwindows.dll ${TRUNDLE_DEPLOY_DIR}/platforms/
    COMMAND ${CMAKE_COMMAND} -E copy ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll ${TRUNDLE_DEPLOY_DIR}/styles/
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/characters ${TRUNDLE_DEPLOY_DIR}/characters
    COMMAND ${CMAKE_COMMAND} -DDEPLOY_DIR=${TRUNDLE_DEPLOY_DIR} "-DDLL_DIRS=${dll_dirs}"
            -DOBJDUMP=${CMAKE_OBJDUMP} -DOBJCOPY=${CMAKE_OBJCOPY} -P ${PROJECT_SOURCE_DIR}/cmake/deploy_dlls.cmake
    DEPENDS trundlings
    COMMENT "Deploying the Windows program into ${TRUNDLE_DEPLOY_DIR}"
    VERBATIM)
