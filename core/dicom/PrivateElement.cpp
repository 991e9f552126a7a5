#include "dicom/PrivateElement.h"

#include "dicom/TextBlanks.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>

DcmElement* PrivateElement(DcmItem& item, uint16_t group, const std::string& creator, uint16_t offset)
{
    // One pass over the item's elements, which it keeps in tag order, rather than a search
    // for each of the 240 blocks a creator may reserve: every file's header is read this way.
    Uint16 block = 0;
    for (unsigned long i = 0; i < item.card() && block == 0; ++i) {
        DcmElement* element = item.getElement(i);
        const DcmTagKey tag = element->getTag();
        if (tag.getGroup() > group)
            break;
        if (tag.getGroup() < group || tag.getElement() < 0x10)
            continue;
        if (tag.getElement() > 0xFF)
            break;
        OFString name;
        if (element->getOFString(name, 0).good() && WithoutBlanks(name.c_str()) == creator)
            block = tag.getElement();
    }
    DcmElement* element = nullptr;
    if (block == 0 || item.findAndGetElement(DcmTagKey(group, static_cast<Uint16>(block << 8 | offset)), element).bad())
        return nullptr;
    return element;
}

std::vector<uint8_t> StoredBytes(DcmElement& element, E_ByteOrder order)
{
    const unsigned long length = element.getLength();
    if (element.ident() == EVR_OW) {
        Uint16* words = nullptr;
        if (element.getUint16Array(words).bad() || words == nullptr)
            return {};
        std::vector<uint8_t> bytes(length & ~1UL);
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const Uint16 word = words[i / 2];
            bytes[i] = static_cast<uint8_t>(order == EBO_BigEndian ? word >> 8 : word & 0xFF);
            bytes[i + 1] = static_cast<uint8_t>(order == EBO_BigEndian ? word & 0xFF : word >> 8);
        }
        return bytes;
    }
    // Implicit VR leaves a tag the dictionary lacks (Siemens' (0019,xx0A)) as unknown bytes.
    const DcmEVR vr = element.ident();
    if (vr != EVR_OB && vr != EVR_UN && vr != EVR_UNKNOWN && vr != EVR_UNKNOWN2B)
        return {};
    Uint8* data = nullptr;
    if (element.getUint8Array(data).bad() || data == nullptr)
        return {};
    return std::vector<uint8_t>(data, data + length);
}

E_ByteOrder StoredByteOrder(DcmDataset& dataset)
{
    return DcmXfer(dataset.getOriginalXfer()).getByteOrder() == EBO_BigEndian ? EBO_BigEndian : EBO_LittleEndian;
}
