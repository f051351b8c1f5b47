# The worker thread and the progress outputs of its jobs.
find_package(Threads REQUIRED)
target_sources(v2_foundation PRIVATE ${CMAKE_CURRENT_LIST_DIR}/c_thread.cpp)
target_link_libraries(v2_foundation PUBLIC Threads::Threads)
