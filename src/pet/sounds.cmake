# Sound effects: synthesis and the player, no Qt.
add_library(trundle_sounds STATIC
    sounds.cpp
)
target_link_libraries(trundle_sounds PUBLIC trundle_core)
