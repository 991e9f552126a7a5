/*
 * Recursive-descent check of a text against the JSON grammar; it builds no values and only answers
 * yes or no. One cursor moves forward through the text, and every step either consumes its part or
 * returns false, which ends the whole read. Values call the object and array steps, which call
 * back into values, under a nesting limit. The text passes only if a single value and the white
 * space around it use it up to the last character.
 */
#include "tests/cli/StrictJson.h"

#include <cstring>

namespace {
// A recursive-descent reader; each Read* step consumes its part or returns false.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    bool ReadDocument()
    {
        SkipSpace();
        if (!ReadValue())
            return false;
        SkipSpace();
        // Leftover text fails here: in 01 the number ends after the 0, and the 1 still stands at
        // the cursor.
        return at_ == text_.size();
    }

private:
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool Take(char c)
    {
        // Peek also gives '\0' at the end of the text, so the position is tested too.
        if (Peek() != c || at_ == text_.size())
            return false;
        ++at_;
        return true;
    }
    void SkipSpace()
    {
        while (std::strchr(" \t\n\r", Peek()) != nullptr && at_ < text_.size())
            ++at_;
    }
    bool TakeWord(const char* word)
    {
        if (text_.compare(at_, std::strlen(word), word) != 0)
            return false;
        at_ += std::strlen(word);
        return true;
    }
    bool TakeDigits()
    {
        const size_t start = at_;
        while (Peek() >= '0' && Peek() <= '9')
            ++at_;
        return at_ > start;
    }

    bool ReadValue()
    {
        // Text nested deeper than 64 values is refused, which bounds the recursion. The early
        // return leaves depth_ raised, but a false result ends the read anyway.
        if (++depth_ > 64)
            return false;
        bool read = false;
        switch (Peek()) {
        case '{': read = ReadMembers(); break;
        case '[': read = ReadElements(); break;
        case '"': read = ReadString(); break;
        case 't': read = TakeWord("true"); break;
        case 'f': read = TakeWord("false"); break;
        case 'n': read = TakeWord("null"); break;
        default: read = ReadNumber(); break;
        }
        --depth_;
        return read;
    }
    bool ReadMembers()
    {
        Take('{');
        SkipSpace();
        if (Take('}'))
            return true;
        // After a comma another member must follow, so {"a":1,} fails at ReadString.
        do {
            SkipSpace();
            if (!ReadString())
                return false;
            SkipSpace();
            if (!Take(':'))
                return false;
            SkipSpace();
            if (!ReadValue())
                return false;
            SkipSpace();
        } while (Take(','));
        return Take('}');
    }
    bool ReadElements()
    {
        Take('[');
        SkipSpace();
        if (Take(']'))
            return true;
        do {
            SkipSpace();
            if (!ReadValue())
                return false;
            SkipSpace();
        } while (Take(','));
        return Take(']');
    }
    bool ReadString()
    {
        if (!Take('"'))
            return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\')
                continue;
            const char escaped = Peek();
            // A backslash as the last character moves the cursor one past the end; the '\0' test
            // below then refuses it.
            ++at_;
            if (escaped == 'u') {
                for (int i = 0; i < 4; ++i, ++at_)
                    if (std::strchr("0123456789abcdefABCDEF", Peek()) == nullptr || at_ >= text_.size())
                        return false;
            } else if (std::strchr("\"\\/bfnrt", escaped) == nullptr || escaped == '\0') {
                return false;
            }
        }
        return false;
    }
    bool ReadNumber()
    {
        Take('-');
        if (!Take('0') && !(Peek() >= '1' && Peek() <= '9' && TakeDigits()))
            return false;
        if (Take('.') && !TakeDigits())
            return false;
        if (Take('e') || Take('E')) {
            if (!Take('+'))
                Take('-');
            if (!TakeDigits())
                return false;
        }
        return true;
    }

    // Held by reference, so the text must outlive the reader.
    const std::string& text_;
    size_t at_ = 0;
    int depth_ = 0;
};
}  // namespace

bool IsStrictJson(const std::string& text)
{
    return JsonReader(text).ReadDocument();
}
