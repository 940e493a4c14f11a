# Start-up and memory against the floors (bare Qt widget windows built with the same flags), and
# the parameter fields' read. Included from bench/CMakeLists.txt.
find_package(benchmark REQUIRED)

add_executable(startup_floor startup_floor.cpp)
target_link_libraries(startup_floor PRIVATE Qt6::Widgets)

# The memory floor of a session: the windows and the image the program holds after seven figures.
add_executable(memory_floor memory_floor.cpp)
target_link_libraries(memory_floor PRIVATE Qt6::Widgets)

# The program's own start-up code, linked as vortena links it.
add_executable(startup_vortena startup_vortena.cpp)
target_link_libraries(startup_vortena PRIVATE screens)

add_executable(startup_compare startup_compare.cpp)

add_executable(numbertext_bench numbertext_bench.cpp)
target_link_libraries(numbertext_bench PRIVATE screens benchmark::benchmark)
