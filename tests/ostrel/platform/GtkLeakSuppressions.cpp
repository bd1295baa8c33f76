// GTK, GLib, fontconfig and WebKit keep process-lifetime caches that the leak checker
// reports at exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:libharfbuzz.so\n"
           "leak:libcairo.so\n"
           "leak:libwebkit2gtk-4.1.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libatk\n"
           "leak:libdbus\n";
}

// The vptr check's false reports inside WebKit (see webkit-ubsan.supp). Options given in
// UBSAN_OPTIONS are added to these.
extern "C" const char* __ubsan_default_options()
{
    return "suppressions=" BRIMVALE_UBSAN_SUPPRESSIONS;
}
