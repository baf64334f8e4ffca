# The WebAssembly System Interface as a CMake platform: programs are modules.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
