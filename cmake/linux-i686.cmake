# Builds the Linux programs for 32-bit x86 with the host's g++ (g++-multilib):
# words as wide as hmsconv.exe's, in a program that valgrind runs natively,
# so that the 32-bit machine's instructions are counted as the 64-bit one's.
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)
