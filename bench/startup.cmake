# Start-up and memory against the floors (bare Qt widget windows built with the same flags), a
# field's first paint, and the parameter fields' read. Included from bench/CMakeLists.txt.
find_package(benchmark REQUIRED)

# The two floors of the start-up: a bare window without text, and one with a button.
add_executable(startup_bare startup_bare.cpp)
target_link_libraries(startup_bare PRIVATE Qt6::Widgets)
add_executable(startup_floor startup_floor.cpp)
target_link_libraries(startup_floor PRIVATE Qt6::Widgets)

# The memory floor of a session: the windows and the image the program holds after seven figures.
add_executable(memory_floor memory_floor.cpp)
target_link_libraries(memory_floor PRIVATE Qt6::Widgets)

# The program's own start-up code, linked as vortena links it.
add_executable(startup_vortena startup_vortena.cpp)
target_link_libraries(startup_vortena PRIVATE screens)

# A field's first paint with the program's faces, holding a text they have or one they lack.
add_executable(startup_field startup_field.cpp)
target_link_libraries(startup_field PRIVATE screens)

add_executable(startup_compare startup_compare.cpp)

add_executable(numbertext_bench numbertext_bench.cpp)
target_link_libraries(numbertext_bench PRIVATE screens benchmark::benchmark)
