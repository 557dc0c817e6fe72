# The shipped characters are copied beside the executable: the store is <build>/characters.
# (No add_subdirectory: its binary folder would land inside the store.)
add_custom_target(trundle_characters ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/characters ${PROJECT_BINARY_DIR}/characters
    COMMENT "Placing the shipped characters beside the executable")
