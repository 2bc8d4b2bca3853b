// The editor's panel document on any text: a text the reader takes comes back
// byte for byte when nothing is edited, and a line replaced by the editor's own
// forms changes that line only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/files/panel_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<host::PanelDocument> read;
    try {
        read = host::PanelDocument::parse(text, "fuzz.cfg");
    } catch (const host::PanelConfigError&) {
        return 0;
    }
    {
        // Below here an exception is a finding: the editor's own forms always read.
        const host::PanelDocument& doc = *read;
        if (doc.text() != text) __builtin_trap();
        host::PanelDocument::Change none(doc);
        if (doc.changed(none).text() != text) __builtin_trap();
        // Each window's first key line rewritten as it stands: the same bytes.
        for (const host::PanelWindow& w : doc.config().windows) {
            auto [begin, end] = doc.section_lines(w);
            if (begin >= doc.lines().size() || end > doc.lines().size()) __builtin_trap();
            host::PanelDocument::Change c(doc);
            size_t last = doc.last_content_line(begin, end);
            auto [head, value] = host::split_key_line(doc.lines()[last].text);
            if (last != begin) {
                c.replace(last, head + value);
                const std::string before = doc.lines()[last].text;
                host::PanelDocument after = doc.changed(c);
                // Only that line may differ, and only by blanks after its value.
                if (after.lines().size() != doc.lines().size()) __builtin_trap();
                for (size_t i = 0; i < doc.lines().size(); ++i)
                    if (i != last && after.lines()[i].text != doc.lines()[i].text) __builtin_trap();
                if (before.rfind(after.lines()[last].text, 0) != 0) __builtin_trap();
            }
        }
    }
    return 0;
}
