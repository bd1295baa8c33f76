// Feeds arbitrary bytes to the layout reader as a ".klbi" file: header, string table,
// timelines and node records, sub-files included (a sub-file record may name the input
// itself). No input may crash, hang, leak or exhaust the stack; bad files give null.
#include "MemoryFiles.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"
#include "kiln/editor-support/kilnbuilder/KLBFile.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

#include <cstdint>
#include <string>

namespace {

using namespace kiln;
using namespace kiln::kilnbuilder;

// Keeps the sub-file's root in its placeholder, as the program's sub-file loader does.
class SubFileLoader : public NodeLoader {
public:
    static SubFileLoader* loader()
    {
        auto* l = new SubFileLoader();
        l->autorelease();
        return l;
    }

protected:
    Node* createNode(Node*, KLBReader*) override { return KLBFile::create(); }
    void onHandlePropTypeKLBFile(
        Node* node, Node* parent, const char* name, Node* fileNode, KLBReader* reader) override
    {
        if (std::string(name) == "klbFile")
            static_cast<KLBFile*>(node)->setKLBFileNode(fileNode);
        else
            NodeLoader::onHandlePropTypeKLBFile(node, parent, name, fileNode, reader);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    fuzz_support::MemoryFiles files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    files.files["fuzz.klbi"] = bytes;
    files.files["Fuzz.klbi"] = bytes;

    NodeLoaderLibrary* library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader("KLBFile", SubFileLoader::loader());
    auto* reader = new KLBReader(library);
    reader->readNodeGraphFromFile("fuzz", nullptr, Size(320, 240));
    reader->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
