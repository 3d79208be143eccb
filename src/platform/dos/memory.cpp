// The memory helpers that the compiler calls for copies of records and
// arrays; there is no C library behind the driver on DOS.
#include <stddef.h>

extern "C" {

void* memcpy(void* target, const void* source, size_t count) {
  unsigned char* out = static_cast<unsigned char*>(target);
  const unsigned char* in = static_cast<const unsigned char*>(source);
  while (count-- > 0) *out++ = *in++;
  return target;
}

void* memmove(void* target, const void* source, size_t count) {
  unsigned char* out = static_cast<unsigned char*>(target);
  const unsigned char* in = static_cast<const unsigned char*>(source);
  if (out < in) {
    while (count-- > 0) *out++ = *in++;
  } else {
    while (count-- > 0) out[count] = in[count];
  }
  return target;
}

void* memset(void* target, int byte, size_t count) {
  unsigned char* out = static_cast<unsigned char*>(target);
  while (count-- > 0) *out++ = static_cast<unsigned char>(byte);
  return target;
}

int memcmp(const void* a, const void* b, size_t count) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (; count > 0; --count, ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

}
