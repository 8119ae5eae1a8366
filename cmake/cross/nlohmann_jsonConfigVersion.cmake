# Whatever version the build machine has; the top-level file asks for 3.x, which Debian 12 has.
set(PACKAGE_VERSION 3)
set(PACKAGE_VERSION_COMPATIBLE TRUE)
