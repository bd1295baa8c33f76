// The program's entry: everything it does lives in the app layer so tests reach it.
#include "app/EntryPoint.h"

int main(int argc, char** argv)
{
    return brimvale::runClient(argc, argv, brimvale::SingleInstanceLock::defaultPath());
}
