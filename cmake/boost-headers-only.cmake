# Asio and Beast are header-only, so a cross build needs Boost's headers and nothing else. They
# come through a folder of their own: the host's whole include folder would put glibc's headers
# in front of mingw-w64's.
set(TOLVEX_BOOST_INCLUDE /usr/include CACHE PATH "Folder that holds the host's boost/ headers")
set(boost_headers_only ${CMAKE_BINARY_DIR}/boost-headers-only)
file(MAKE_DIRECTORY ${boost_headers_only})
file(CREATE_LINK ${TOLVEX_BOOST_INCLUDE}/boost ${boost_headers_only}/boost SYMBOLIC)
add_library(Boost::headers INTERFACE IMPORTED)
target_include_directories(Boost::headers INTERFACE ${boost_headers_only})
