# One layout for a build folder and an installed prefix: the programs in bin/,
# the files they read (the report page, the voice lines) in
# share/hearing-game/. Each program finds its files from its own folder
# (platform/core/shipped_files.hpp), so a build runs in the source tree, out
# of it and installed alike.
set(HG_BIN_DIR bin)
set(HG_SHIPPED_DIR share/hearing-game)
set(HG_BUILD_SHIPPED_DIR ${PROJECT_BINARY_DIR}/${HG_SHIPPED_DIR})
file(RELATIVE_PATH HG_SHIPPED_FROM_PROGRAM /${HG_BIN_DIR} /${HG_SHIPPED_DIR})
# Every executable, the test programs too: they look for the shipped files as
# the programs do.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${HG_BIN_DIR})
