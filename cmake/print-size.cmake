# Prints the size of FILE (cmake -DFILE=... -DWHAT=... -P print-size.cmake).
file(SIZE ${FILE} bytes)
math(EXPR kib "${bytes} / 1024")
message("${WHAT}: ${bytes} bytes (${kib} KiB)")
