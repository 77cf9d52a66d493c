/*
 * Passes the body's bytes to the XML parser while following its markup, and diverts long text
 * after an armed start tag to the sink. read() serves the parser from buffer_, and scan() ends a
 * piece right after a start tag with long text. The reader can then call arm() before its next
 * read(), which either diverts the run or passes it on. Bytes behind a diverted run are left in
 * buffer_, and scanning resumes there in the Text state.
 */
#include "shop/base64_run_bypass.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "shop/base64.h"
#include "shop/base64_background.h"

namespace kva::shop {
namespace {

// Bytes read from the body at once.
constexpr std::size_t kPieceSize = 256 * 1024;
// Text after a start tag from this length on ends a piece for the parser, so the reader can
// arm the bypass before the text is read.
constexpr std::size_t kLongText = 4096;

} // namespace

std::size_t Base64RunBypass::read(char* buffer, std::size_t size) {
    for (;;) {
        if (begin_ == buffer_.size() && !fill()) {
            return 0;
        }
        // The decision waits for this later call because the parser must receive the start tag
        // before the reader can arm for it. The flag is dropped either way, so text that is not
        // armed goes to the parser.
        if (candidate_) {
            candidate_ = false;
            if (sink_ != nullptr && ordinal_ == starts_) {
                bypassRun();
                continue;
            }
        }
        const std::size_t stop = scan(begin_, std::min(buffer_.size(), begin_ + size));
        const std::size_t count = stop - begin_;
        std::memcpy(buffer, buffer_.data() + begin_, count);
        begin_ = stop;
        if (count > 0) {
            return count;
        }
    }
}

bool Base64RunBypass::fill() {
    if (ended_) {
        return false;
    }
    buffer_.erase(0, begin_);
    begin_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kPieceSize);
    const std::size_t count = body_.read(buffer_.data() + kept, kPieceSize);
    buffer_.resize(kept + count);
    ended_ = count == 0;
    return count > 0;
}

std::size_t Base64RunBypass::scan(std::size_t from, std::size_t limit) {
    const char* data = buffer_.data();
    std::size_t i = from;
    while (i < limit) {
        if (state_ == State::Text) {
            const void* tag = std::memchr(data + i, '<', limit - i);
            if (tag == nullptr) {
                return limit;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(tag) - data);
        }
        // Worked out before step(), which overwrites state_ and previous_. A ">" inside an
        // attribute value is met in state Quote and does not count, and "/>" has no text after it.
        const bool closesStartTag = state_ == State::StartTag && data[i] == '>' && previous_ != '/';
        step(data[i++]);
        if (closesStartTag && startsLongText(i)) {
            candidate_ = true;
            return i;
        }
    }
    return limit;
}

// Judges by the bytes buffered so far. With the tag at the very end of the buffer none are visible
// and the text counts as long; read() then fills the buffer before it decides.
bool Base64RunBypass::startsLongText(std::size_t from) const {
    const std::size_t visible = std::min(buffer_.size() - from, kLongText);
    return std::memchr(buffer_.data() + from, '<', visible) == nullptr;
}

// Takes one character at a time and keeps its place in members, so markup cut between two body
// reads is followed correctly.
void Base64RunBypass::step(char c) {
    switch (state_) {
    case State::Text:
        if (c == '<') {
            state_ = State::TagOpen;
        }
        break;
    case State::TagOpen:
        if (c == '/') {
            state_ = State::OtherTag;
        } else if (c == '!') {
            state_ = State::Bang;
            bang_.clear();
        } else if (c == '?') {
            state_ = State::Instruction;
        } else {
            state_ = State::StartTag;
            ++starts_;
        }
        previous_ = c;
        break;
    case State::StartTag:
    case State::OtherTag:
        if (c == '"' || c == '\'') {
            quoteReturn_ = state_;
            quote_ = c;
            state_ = State::Quote;
        } else if (c == '>') {
            state_ = State::Text;
        }
        previous_ = c;
        break;
    case State::Quote:
        if (c == quote_) {
            state_ = quoteReturn_;
        }
        previous_ = c;
        break;
    case State::Bang:
        // bang_ grows while it is a prefix of either opener: "-" waits for more, "--" opens a
        // comment, and "D" fits neither and leaves the state.
        bang_ += c;
        if (bang_ == "--") {
            state_ = State::Comment;
            match_ = 0;
        } else if (bang_ == "[CDATA[") {
            state_ = State::CData;
            match_ = 0;
        } else if (std::string_view("--").substr(0, bang_.size()) != bang_ &&
                   std::string_view("[CDATA[").substr(0, bang_.size()) != bang_) {
            // A declaration; the parser refuses it.
            state_ = c == '>' ? State::Text : State::OtherTag;
        }
        break;
    case State::Comment:
    case State::CData: {
        const char closer = state_ == State::Comment ? '-' : ']';
        // match_ counts closing characters in a row, so "]]]>" ends a CDATA section with a count
        // of 3, while "]>" with a count of 1 does not.
        if (c == '>' && match_ >= 2) {
            state_ = State::Text;
        }
        match_ = c == closer ? match_ + 1 : 0;
        break;
    }
    case State::Instruction:
        if (c == '>' && previous_ == '?') {
            state_ = State::Text;
        }
        previous_ = c;
        break;
    }
}

void Base64RunBypass::bypassRun() {
    const std::size_t available = buffer_.size() - begin_;
    const std::size_t end = base64RunEnd(std::string_view(buffer_.data() + begin_, available));
    if (end > 0) {
        sink_->feed(std::string_view(buffer_.data() + begin_, end));
    }
    begin_ += end;
    // The run used up the buffer without meeting its end, so it may go on in the body;
    // bypassPieces() can clear the buffer without losing bytes.
    if (end == available) {
        bypassPieces();
    }
}

void Base64RunBypass::bypassPieces() {
    buffer_.clear();
    begin_ = 0;
    if (body_.lends()) {
        bypassLent();
        return;
    }
    while (!ended_) {
        std::string piece = sink_->spare();
        piece.resize(kPieceSize);
        const std::size_t count = body_.read(piece.data(), piece.size());
        if (count == 0) {
            ended_ = true;
            return;
        }
        const std::size_t end = base64RunEnd(std::string_view(piece.data(), count));
        if (end < count) {
            // Saved before the piece is cut and moved away: when 262144 bytes arrive and the run
            // ends at 100000, the last 162144 go to the parser through buffer_.
            buffer_.assign(piece, end, count - end);
        }
        piece.resize(end);
        if (end > 0) {
            sink_->feed(std::move(piece));
        }
        if (end < count) {
            return;
        }
    }
}

void Base64RunBypass::bypassLent() {
    bool runEnded = false;
    std::exception_ptr failure;
    const platform::LentPieceTaker take = [&](std::string_view piece) {
        try {
            const std::size_t end = sink_->feedLent(piece);
            if (end < piece.size()) {
                // The piece is only lent, so the rest is copied before the callback returns.
                buffer_.assign(piece.substr(end));
                runEnded = true;
            }
        } catch (...) {
            // Kept here and rethrown after lend() has returned, so that the exception does not
            // pass through the body's code.
            failure = std::current_exception();
        }
        return !runEnded && !failure;
    };
    while (!runEnded && !failure) {
        if (body_.lend(take) == 0) {
            ended_ = true;
            break;
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace kva::shop
