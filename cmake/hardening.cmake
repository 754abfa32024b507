# The hardening that Debian's dpkg-buildflags gives a package build
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all; gcc makes PIE by default).
# _FORTIFY_SOURCE works only with optimisation and is left to the
# sanitizers' own checks under TORUMEK_SANITIZE.
option(TORUMEK_HARDEN "Build with Debian's hardening flags" ON)
if(TORUMEK_HARDEN)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  if(NOT TORUMEK_SANITIZE)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
