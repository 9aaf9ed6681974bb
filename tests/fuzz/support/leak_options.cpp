// Every fuzz target reads the project's leak suppressions (small leaks inside system libraries,
// none of ours) without LSAN_OPTIONS being set by hand; LSAN_OPTIONS still overrides them.

extern "C" const char* __lsan_default_options() {
  return "suppressions=" MAVELT_LSAN_SUPPRESSIONS;
}
