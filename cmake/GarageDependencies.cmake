# Every third-party library comes from Debian's packages; see TOOLCHAIN notes in the README.

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# CMake's own FindBullet module: Debian's BulletConfig.cmake is broken, so never prefer config
# packages here.
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
# Sound effects (WAV) for the feedback players.
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Only the asset generators under tools/ write glTF with it; the game reads glTF on its own.
find_package(TinyGLTF REQUIRED CONFIG)

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    find_package(GTest REQUIRED)
endif()

if(GARAGE_BUILD_BENCH)
    find_package(benchmark REQUIRED)
    # A reference for spatial-query benchmarks; header-only.
    find_package(nanoflann CONFIG QUIET)
endif()
