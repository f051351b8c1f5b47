# Picture loading: our BMP reader and writer, JPEG through libjpeg(-turbo).
find_package(JPEG REQUIRED)
target_sources(v2_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/bmp_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bmp_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_reader.cpp
)
target_link_libraries(v2_platform PRIVATE JPEG::JPEG)
