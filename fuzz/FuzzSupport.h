#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Helpers shared by the fuzz targets.
namespace FuzzSupport {

// Stops the run with a message when an invariant does not hold; the fuzzer keeps the input.
[[noreturn]] void fail(const char* what, const char* file, int line);

// The bytes as a byte array (deep copy, so the reader never sees the fuzzer's buffer).
QByteArray bytes(const uint8_t* data, size_t size);

// The private temporary folder of the process (no "/" at the end); it lives as long as the
// process.
QString tempFolder();

// Writes the bytes to `name` (which may name folders below, made when missing) in the private
// temporary folder and gives its path; each call replaces the file.
QString writeTemp(const char* name, const QByteArray& bytes);

// The whole file, or a null array when it cannot be read.
QByteArray readBack(const QString& path);

} // namespace FuzzSupport

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            FuzzSupport::fail(#cond, __FILE__, __LINE__);                                          \
    } while (false)
