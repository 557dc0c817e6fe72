# The Windows program under wine, from a cross build that names wine as its emulator:
#   ctest -L e2e  (after building trundle_deploy)
find_program(TRUNDLE_PYTHON3 python3 REQUIRED)
enable_testing()
add_test(NAME e2e_wine
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/xsession.sh --size 1280x800
            ${TRUNDLE_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/test_wine.py)
set_tests_properties(e2e_wine PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE
    ENVIRONMENT "TRUNDLINGS_DEPLOY=${TRUNDLE_DEPLOY_DIR};WINE=${CMAKE_CROSSCOMPILING_EMULATOR};TRUNDLE_SHOTS=${PROJECT_BINARY_DIR}")
