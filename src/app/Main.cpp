#include <cstdio>

#include "platform/core/Log.h"

int main() {
  seam::Log::Write("Seamline");
  return 0;
}
