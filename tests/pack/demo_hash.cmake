# The demo is rendered with plain IEEE arithmetic (no library trigonometry,
# no fused multiply-adds), so its bytes must be the same on every machine
# and with every compiler. A different hash means the demo changed: if that
# was meant, render it, look at it, and put its new hash here.
set(expected 44f9f35b927107ee315208f824c4550624cd44de06b176a64f490b635977f429)
file(SHA256 "${DEMO}" actual)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${DEMO}: SHA-256 ${actual}, expected ${expected}")
endif()
