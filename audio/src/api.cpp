// The C API is defined in the modules; this file keeps the shared library target non-empty.
