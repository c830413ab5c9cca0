// Compiled by the holders of the shared precompiled headers (cmake/Precompiled.cmake): a target needs
// a source of its own for CMake to build its header for the targets that reuse it.
