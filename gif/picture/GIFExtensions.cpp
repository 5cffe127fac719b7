// The extension classes of the GIF model and their registries: which class reads the extension
// at a label byte (and, for application extensions, at an 11-byte identifier). A later
// registration of a label or identifier wins over the built-in one.
#include "gif/picture/GIFImg.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace GIFImg {

namespace {

// --- Registries --------------------------------------------------------------------------------
struct TRegistries {
    TRegistries();
    std::mutex lock;
    std::vector<std::pair<uint8_t, const TGIFExtensionClass*>> labels;
    std::vector<std::pair<std::array<uint8_t, 11>, const TGIFExtensionClass*>> applications;
};

TRegistries::TRegistries()
{
    labels = {{0x01, TextExtensionClass()},
              {0xF9, GraphicControlExtensionClass()},
              {0xFE, CommentExtensionClass()},
              {0xFF, ApplicationExtensionClass()}};
    applications = {{IdentifierOf("NETSCAPE2.0"), NSLoopExtensionClass()},
                    {IdentifierOf("ANIMEXTS1.0"), NSLoopExtensionClass()}};
}

TRegistries& Registries()
{
    static TRegistries r;
    return r;
}

const TGIFExtensionClass* ClassForLabel(uint8_t label)
{
    TRegistries& r = Registries();
    std::lock_guard<std::mutex> g(r.lock);
    for (auto it = r.labels.rbegin(); it != r.labels.rend(); ++it)
        if (it->first == label) return it->second;
    return nullptr;
}

const TGIFExtensionClass* ClassForApplication(std::span<const uint8_t> id)
{
    TRegistries& r = Registries();
    std::lock_guard<std::mutex> g(r.lock);
    for (auto it = r.applications.rbegin(); it != r.applications.rend(); ++it)
        if (std::equal(it->first.begin(), it->first.end(), id.begin(), id.end())) return it->second;
    return nullptr;
}

template <class T>
TGIFExtensionClass MakeClass(const char* name)
{
    return {name, [](TGIFSubImage* s) { return std::unique_ptr<TGIFExtension>(new T(s)); }, nullptr};
}

// The class of an extension that nothing after its label narrows: it finds itself. One per
// extension type, made on first use.
template <class T>
const TGIFExtensionClass* SelfFoundClass(const char* name)
{
    static const TGIFExtensionClass cls = [name] {
        auto c = MakeClass<T>(name);
        c.FindExtension = [](TByteReader&) { return &cls; };
        return c;
    }();
    return &cls;
}
} // namespace

// --- Extension classes -------------------------------------------------------------------------

const TGIFExtensionClass* GraphicControlExtensionClass()
{
    return SelfFoundClass<TGIFGraphicControlExtension>("TGIFGraphicControlExtension");
}
const TGIFExtensionClass* TextExtensionClass() { return SelfFoundClass<TGIFTextExtension>("TGIFTextExtension"); }
const TGIFExtensionClass* CommentExtensionClass() { return SelfFoundClass<TGIFCommentExtension>("TGIFCommentExtension"); }
const TGIFExtensionClass* UnknownAppExtensionClass()
{
    return SelfFoundClass<TGIFUnknownAppExtension>("TGIFUnknownAppExtension");
}
const TGIFExtensionClass* NSLoopExtensionClass() { return SelfFoundClass<TGIFAppExtNSLoop>("TGIFAppExtNSLoop"); }

// The block size decides: 10 is an identifier without its last byte, 11 an identifier that
// may have a class of its own, anything else stays with this class.
const TGIFExtensionClass* ApplicationExtensionClass()
{
    static TGIFExtensionClass cls = [] {
        auto c = MakeClass<TGIFApplicationExtension>("TGIFApplicationExtension");
        c.FindExtension = [](TByteReader& r) -> const TGIFExtensionClass* {
            if (r.AtEnd()) return nullptr;
            const uint8_t size = r.U8();
            if (size == 10) return r.Remaining() >= 10 ? UnknownAppExtensionClass() : nullptr;
            if (size == 11) {
                if (r.Remaining() < 11) return nullptr;
                const TGIFExtensionClass* found = ClassForApplication(r.Take(11));
                return found ? found : UnknownAppExtensionClass();
            }
            return ApplicationExtensionClass();
        };
        return c;
    }();
    return &cls;
}

// --- Registration and look-up ------------------------------------------------------------------

std::array<uint8_t, 11> IdentifierOf(std::string_view s)
{
    std::array<uint8_t, 11> id{};
    for (size_t i = 0; i < id.size() && i < s.size(); ++i) id[i] = static_cast<uint8_t>(s[i]);
    return id;
}

void RegisterExtension(uint8_t label, const TGIFExtensionClass* cls)
{
    TRegistries& r = Registries();
    std::lock_guard<std::mutex> g(r.lock);
    r.labels.emplace_back(label, cls);
}

void RegisterAppExtension(const std::string& identifier, const TGIFExtensionClass* cls)
{
    TRegistries& r = Registries();
    std::lock_guard<std::mutex> g(r.lock);
    r.applications.emplace_back(IdentifierOf(identifier), cls);
}

const TGIFExtensionClass* TGIFExtension::FindExtension(TByteReader& stream)
{
    const size_t start = stream.Position();
    if (stream.AtEnd()) return nullptr;
    const TGIFExtensionClass* cls = ClassForLabel(stream.U8());
    while (cls && cls->FindExtension) {
        stream.Seek(start + 1);
        const TGIFExtensionClass* next = cls->FindExtension(stream);
        if (next == cls) break;
        cls = next;
    }
    stream.Seek(start);
    return cls;
}

} // namespace GIFImg
