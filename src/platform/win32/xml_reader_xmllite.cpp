// Pull reader on XmlLite. XmlLite pulls its bytes through a small IStream over the InputStream,
// so a large document never sits in memory whole; long text comes in pieces via ReadValueChunk.
// XmlLite is loaded at run time: the cross tool chain has no import library for it.
#include <windows.h>

#include <initguid.h>
#include <xmllite.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "common/error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/xml_markup_lexer.h"
#include "ports/xml_reader.h"

namespace kva::platform {
namespace {

using win32::narrow;

constexpr UINT kTextChunkUnits = 16 * 1024;
const wchar_t* const kXmlnsNamespace = L"http://www.w3.org/2000/xmlns/";

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

CreateXmlReaderFunction createXmlReaderFunction() {
    static CreateXmlReaderFunction function = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        if (HMODULE module = LoadLibraryW(L"xmllite.dll")) {
            function = reinterpret_cast<CreateXmlReaderFunction>(
                reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
        }
    });
    if (!function) {
        throw KvaError("Der XML-Parser (xmllite.dll) konnte nicht geladen werden.");
    }
    return function;
}

// The InputStream as the COM stream XmlLite reads from. Errors of the InputStream are kept and
// raised again once XmlLite has returned; they never cross the COM call. Every byte XmlLite gets
// passes the markup lexer, which refuses what XmlLite lets through and counts the closed
// elements.
class StreamAdapter : public IStream {
public:
    explicit StreamAdapter(InputStream& input) : input_(input) {}
    virtual ~StreamAdapter() = default;

    bool ended() const { return ended_; }
    std::size_t sizeHint() const { return input_.sizeHint(); }
    const win32::XmlMarkupLexer& markup() const { return markup_; }
    void rethrowFailure() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_ISequentialStream) ||
            IsEqualIID(id, IID_IStream)) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The reader owns the adapter; XmlLite's references end before the reader is destroyed.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    // Fills the buffer as far as the input goes, or up to a pause of the input: XmlLite takes a
    // short read answered with S_FALSE for the end of the input.
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        ULONG got = 0;
        // After a pause XmlLite first hears that more is pending: it then reports the start tag
        // it holds complete, and the caller can arm the input before XmlLite reads on.
        if (paused_ && !pendingReported_) {
            pendingReported_ = true;
            if (read) {
                *read = 0;
            }
            return E_PENDING;
        }
        pendingReported_ = false;
        try {
            if (!prologueChecked_) {
                holdBackDeclaration();
            }
            auto* target = static_cast<char*>(buffer);
            const auto fromPending =
                static_cast<ULONG>(std::min<std::size_t>(size, pending_.size()));
            std::memcpy(target, pending_.data(), fromPending);
            pending_.erase(0, fromPending);
            got = fromPending;
            // Bytes held back from the prologue may end at a pause as well.
            paused_ = fromPending > 0 && pending_.empty() && input_.pausedForReader();
            while (got < size && !ended_ && !paused_) {
                const auto piece = static_cast<ULONG>(input_.read(target + got, size - got));
                ended_ = piece == 0;
                paused_ = input_.pausedForReader();
                got += piece;
            }
            markup_.scan(std::string_view(target, got));
            paused_ = paused_ && plainStartTagAtEnd(std::string_view(target, got));
        } catch (...) {
            failure_ = std::current_exception();
        }
        if (read) {
            *read = got;
        }
        if (failure_) {
            return E_FAIL;
        }
        // A pause is no end: XmlLite parses what it has and reads on when it needs more.
        return got < size && !paused_ ? S_FALSE : S_OK;
    }

    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Whether the bytes end with a whole start tag without attributes: Wine's XmlLite resumes
    // such a tag correctly after "pending", but mixes up one whose attributes it was reading.
    // An attribute value holds no "<", so the tag starts at the last one.
    static bool plainStartTagAtEnd(std::string_view bytes) {
        const std::size_t open = bytes.rfind('<');
        return open != std::string_view::npos && bytes.find('=', open) == std::string_view::npos;
    }

    // The XML declaration reaches XmlLite only together with the first markup after it; an
    // input that ends inside or right after it counts as empty (Wine's XmlLite aborts the
    // process on such a document).
    void holdBackDeclaration() {
        char piece[512];
        while (!ended_ && declarationWithoutMarkup()) {
            const std::size_t count = input_.read(piece, sizeof piece);
            ended_ = count == 0;
            pending_.append(piece, count);
        }
        if (ended_ && declarationWithoutMarkup()) {
            pending_.clear();
        }
        prologueChecked_ = true;
    }

    // Whether what arrived so far is (a beginning of) an XML declaration with nothing but
    // blanks after it.
    bool declarationWithoutMarkup() const {
        static const std::string_view kBom = "\xEF\xBB\xBF";
        static const std::string_view kDeclaration = "<?xml";
        std::string_view head = pending_;
        if (head.substr(0, kBom.size()) == kBom) {
            head.remove_prefix(kBom.size());
        }
        const std::size_t common = std::min(head.size(), kDeclaration.size());
        if (head.substr(0, common) != kDeclaration.substr(0, common)) {
            return false;
        }
        const std::size_t close = head.find("?>");
        return close == std::string_view::npos ||
               head.find_first_not_of(" \t\r\n", close + 2) == std::string_view::npos;
    }

    InputStream& input_;
    win32::XmlMarkupLexer markup_;
    std::string pending_;
    bool prologueChecked_ = false;
    // The last read stopped at a pause of the input, not at its end.
    bool paused_ = false;
    bool pendingReported_ = false;
    ULONG references_ = 1;
    bool ended_ = false;
    std::exception_ptr failure_;
};

struct Attribute {
    std::string namespaceUri;
    std::string localName;
    std::string value;
};

std::string stringOf(HRESULT result, const wchar_t* value, UINT length) {
    return SUCCEEDED(result) && value ? narrow(std::wstring_view(value, length)) : std::string();
}

class XmlLiteReader : public XmlReader {
public:
    explicit XmlLiteReader(InputStream& input) : stream_(input) {
        if (FAILED(createXmlReaderFunction()(IID_IXmlReader, reinterpret_cast<void**>(&reader_),
                                             nullptr)) ||
            !reader_) {
            throw KvaError("Der XML-Parser konnte nicht angelegt werden.");
        }
        reader_->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
        if (FAILED(reader_->SetInput(static_cast<IStream*>(&stream_)))) {
            reader_->Release();
            throw KvaError("Der XML-Parser konnte nicht angelegt werden.");
        }
    }

    ~XmlLiteReader() override {
        reader_->SetInput(nullptr);
        reader_->Release();
    }

    XmlLiteReader(const XmlLiteReader&) = delete;
    XmlLiteReader& operator=(const XmlLiteReader&) = delete;

    XmlEvent next() override {
        if (!failure_.empty()) {
            throw KvaError(failure_);
        }
        attributes_.clear();
        text_.clear();
        if (ended_) {
            return XmlEvent::End;
        }
        if (pendingEnd_) {
            pendingEnd_ = false;
            return endElement();
        }
        if (inText_) {
            return readTextPiece();
        }
        for (;;) {
            XmlNodeType type = XmlNodeType_None;
            if (!advance(type)) {
                return end();
            }
            switch (type) {
            case XmlNodeType_Element:
                return startElement();
            case XmlNodeType_EndElement:
                --depth_;
                readName();
                return endElement();
            case XmlNodeType_Text:
            case XmlNodeType_CDATA:
            case XmlNodeType_Whitespace:
                // Whitespace between the prolog and the root element is no character data.
                if (depth_ == 0) {
                    continue;
                }
                inText_ = true;
                return readTextPiece();
            default:
                continue;
            }
        }
    }

    const std::string& localName() const override { return localName_; }
    const std::string& namespaceUri() const override { return namespaceUri_; }
    const std::string& text() const override { return text_; }
    std::size_t inputSizeHint() const override { return stream_.sizeHint(); }

    bool hasAttribute(const std::string& namespaceUri, const std::string& localName) const {
        std::string ignored;
        return attribute(namespaceUri, localName, ignored);
    }

    bool attribute(const std::string& namespaceUri, const std::string& localName,
                   std::string& value) const override {
        for (const Attribute& candidate : attributes_) {
            if (candidate.localName == localName && candidate.namespaceUri == namespaceUri) {
                value = candidate.value;
                return true;
            }
        }
        return false;
    }

private:
    XmlEvent end() {
        ended_ = true;
        localName_.clear();
        namespaceUri_.clear();
        return XmlEvent::End;
    }

    // At a cut-off input Wine's XmlLite closes the still open elements by itself, which would make
    // the document look complete. An end element the bytes do not hold is the end of the input.
    XmlEvent endElement() {
        const win32::XmlMarkupLexer& markup = stream_.markup();
        if (stream_.ended() && markup.follows() && endElements_ >= markup.closedElements()) {
            return end();
        }
        ++endElements_;
        return XmlEvent::EndElement;
    }

    // Moves to the next node; false at the end of the input. XmlLite is not trusted to stop by
    // itself at a cut-off input (it may hand out the last node again), so once the bytes are
    // used up a node that did not move the position is the end too.
    bool advance(XmlNodeType& type) {
        HRESULT result = reader_->Read(&type);
        // The input reports pending once per pause; an XmlLite that passes it on reads on now.
        if (result == E_PENDING) {
            result = reader_->Read(&type);
        }
        stream_.rethrowFailure();
        if (result == S_OK) {
            UINT line = 0;
            UINT column = 0;
            reader_->GetLineNumber(&line);
            reader_->GetLinePosition(&column);
            const bool repeated =
                stream_.ended() && type == lastType_ && line == lastLine_ && column == lastColumn_;
            lastType_ = type;
            lastLine_ = line;
            lastColumn_ = column;
            return !repeated;
        }
        if (result == S_FALSE || endedEarly(result)) {
            return false;
        }
        raise(result);
    }

    // A document cut off by the end of the input is no malformed one: the caller sees the
    // missing end tags. The cut shows as one of the "unexpected end" codes XmlLite gives for an
    // unfinished construct once the input is used up, or as any error while the bytes stop
    // inside markup.
    bool endedEarly(HRESULT result) const {
        static constexpr unsigned long kCutCodes[] = {
            0xC00CEE01, 0xC00CEE22, 0xC00CEE23, 0xC00CEE24, 0xC00CEE25, 0xC00CEE2C, 0xC00CEE61};
        const auto code = static_cast<unsigned long>(result);
        if (!stream_.ended()) {
            return false;
        }
        const win32::XmlMarkupLexer& markup = stream_.markup();
        return (markup.follows() && markup.insideMarkup()) ||
               std::find(std::begin(kCutCodes), std::end(kCutCodes), code) != std::end(kCutCodes);
    }

    [[noreturn]] void raise(HRESULT result) {
        if (result == static_cast<HRESULT>(WC_E_DTDPROHIBITED)) {
            fail("Ungültiges XML: Eine Dokumenttypdefinition (DTD) ist nicht erlaubt.");
        }
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
        failInLine(std::string("Fehler ") + code);
    }

    [[noreturn]] void failInLine(const std::string& what) {
        UINT line = 0;
        reader_->GetLineNumber(&line);
        fail("Ungültiges XML in Zeile " + std::to_string(line) + ": " + what);
    }

    [[noreturn]] void fail(const std::string& message) {
        failure_ = message;
        throw KvaError(failure_);
    }

    // Some XmlLite versions (Wine's) let an undeclared prefix through; it is malformed all the
    // same.
    void requireDeclaredPrefix(const std::string& uri) {
        const wchar_t* name = nullptr;
        UINT length = 0;
        if (!uri.empty() || FAILED(reader_->GetQualifiedName(&name, &length)) || !name) {
            return;
        }
        const std::wstring_view qualified(name, length);
        const auto colon = qualified.find(L':');
        if (colon != std::wstring_view::npos) {
            failInLine("Das Namensraumpräfix \"" + narrow(qualified.substr(0, colon)) +
                       "\" ist nicht deklariert.");
        }
    }

    void readName() {
        const wchar_t* value = nullptr;
        UINT length = 0;
        HRESULT result = reader_->GetLocalName(&value, &length);
        localName_ = stringOf(result, value, length);
        result = reader_->GetNamespaceUri(&value, &length);
        namespaceUri_ = stringOf(result, value, length);
    }

    XmlEvent startElement() {
        readName();
        requireDeclaredPrefix(namespaceUri_);
        const bool empty = reader_->IsEmptyElement() != FALSE;
        for (HRESULT result = reader_->MoveToFirstAttribute(); result == S_OK;
             result = reader_->MoveToNextAttribute()) {
            const wchar_t* value = nullptr;
            UINT length = 0;
            Attribute attribute;
            HRESULT got = reader_->GetNamespaceUri(&value, &length);
            const std::wstring uri = SUCCEEDED(got) && value ? std::wstring(value, length) : L"";
            // Namespace declarations are no attributes of the element.
            if (uri == kXmlnsNamespace) {
                continue;
            }
            attribute.namespaceUri = narrow(uri);
            requireDeclaredPrefix(attribute.namespaceUri);
            got = reader_->GetLocalName(&value, &length);
            attribute.localName = stringOf(got, value, length);
            if (hasAttribute(attribute.namespaceUri, attribute.localName)) {
                failInLine("Das Attribut \"" + attribute.localName + "\" kommt mehrfach vor.");
            }
            got = reader_->GetValue(&value, &length);
            attribute.value = stringOf(got, value, length);
            attributes_.push_back(std::move(attribute));
        }
        reader_->MoveToElement();
        if (empty) {
            pendingEnd_ = true;
        } else {
            ++depth_;
        }
        return XmlEvent::StartElement;
    }

    // One piece of the current text node; a surrogate pair is never split between pieces.
    XmlEvent readTextPiece() {
        std::wstring piece = std::move(heldSurrogate_);
        heldSurrogate_.clear();
        std::vector<wchar_t> buffer(kTextChunkUnits);
        UINT got = 0;
        const HRESULT result = reader_->ReadValueChunk(buffer.data(), kTextChunkUnits, &got);
        stream_.rethrowFailure();
        if (FAILED(result)) {
            if (endedEarly(result)) {
                inText_ = false;
                return end();
            }
            raise(result);
        }
        piece.append(buffer.data(), got);
        if (result == S_FALSE || got == 0) {
            inText_ = false;
        } else if (!piece.empty() && piece.back() >= 0xD800 && piece.back() <= 0xDBFF) {
            heldSurrogate_.assign(1, piece.back());
            piece.pop_back();
        }
        text_ = narrow(piece);
        return XmlEvent::Text;
    }

    StreamAdapter stream_;
    IXmlReader* reader_ = nullptr;
    std::string localName_;
    std::string namespaceUri_;
    std::string text_;
    std::wstring heldSurrogate_;
    std::vector<Attribute> attributes_;
    std::string failure_;
    int depth_ = 0;
    std::size_t endElements_ = 0;
    XmlNodeType lastType_ = XmlNodeType_None;
    UINT lastLine_ = 0;
    UINT lastColumn_ = 0;
    bool pendingEnd_ = false;
    bool inText_ = false;
    bool ended_ = false;
};

} // namespace

std::unique_ptr<XmlReader> createXmlReader(InputStream& input) {
    return std::make_unique<XmlLiteReader>(input);
}

} // namespace kva::platform
