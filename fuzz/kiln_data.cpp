// Feeds arbitrary bytes to the engine's data readers: property lists, Base64, KLZ and
// zlib/gzip inflation and the UTF conversions. None may crash, leak or read out of
// bounds, whatever the input.
#include "kiln/base/Base64.h"
#include "kiln/base/DictMaker.h"
#include "kiln/base/StringUtils.h"
#include "kiln/base/ZipUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    kiln::DictMaker maker;
    maker.dictionaryWithDataOfSize(text.data(), static_cast<int>(text.size()));

    unsigned char* out = nullptr;
    kiln::base64Decode(data, static_cast<unsigned>(size), &out);
    std::free(out);

    std::vector<unsigned char> buffer(data, data + size);
    out = nullptr;
    if (kiln::ZipUtils::inflateKLZBuffer(buffer.data(), static_cast<ssize_t>(buffer.size()), &out) >= 0)
        std::free(out);
    out = nullptr;
    kiln::ZipUtils::inflateMemoryWithHint(data, static_cast<ssize_t>(size), &out, 1024);
    std::free(out);

    std::u16string u16;
    std::u32string u32;
    std::string back;
    if (kiln::StringUtils::UTF8ToUTF16(text, u16))
        kiln::StringUtils::UTF16ToUTF8(u16, back);
    if (kiln::StringUtils::UTF8ToUTF32(text, u32))
        kiln::StringUtils::UTF32ToUTF8(u32, back);
    kiln::StringUtils::getCharacterCountInUTF8String(text);
    return 0;
}
