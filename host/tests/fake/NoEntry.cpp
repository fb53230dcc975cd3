// A library named like the module but without its entry, for the host's "no ShowForm" error.
extern "C" __attribute__((visibility("default"))) int NotShowForm(void)
{
    return 0;
}
