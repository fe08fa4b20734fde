#include "schannel_stream.h"

#include <cstring>

#include "utf16_text.h"

namespace tolvex::update {

namespace {

constexpr unsigned long kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                          ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                          ISC_REQ_STREAM;

boost::system::error_code StatusError(SECURITY_STATUS status) {
    return {static_cast<int>(status), boost::system::system_category()};
}

// A buffer that SSPI allocated (ISC_REQ_ALLOCATE_MEMORY), freed on every path.
struct SspiOutput {
    SecBuffer buffer{0, SECBUFFER_TOKEN, nullptr};
    ~SspiOutput() {
        if (buffer.pvBuffer != nullptr) FreeContextBuffer(buffer.pvBuffer);
    }
};

}  // namespace

SchannelStream::SchannelStream(boost::asio::io_context& context, CredHandle& credentials)
    : tcp_(context), credentials_(credentials) {}

SchannelStream::~SchannelStream() {
    if (hasContext_) DeleteSecurityContext(&context_);
}

PCCERT_CONTEXT SchannelStream::RemoteCertificate() {
    PCCERT_CONTEXT certificate = nullptr;
    if (!established_ || QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT,
                                                 &certificate) != SEC_E_OK) {
        return nullptr;
    }
    return certificate;
}

void SchannelStream::StartHandshake(const std::string& host) {
    host_ = win32::Utf8ToUtf16(host);
    incoming_.clear();
    outgoing_.clear();
}

SchannelStream::Progress SchannelStream::ContinueHandshake(boost::system::error_code& error) {
    if (hasContext_ && incoming_.empty()) return Progress::NeedBytes;
    if (!plainHttp_ && incoming_.rfind("HTTP/", 0) == 0) plainHttp_ = true;
    while (true) {
        SecBuffer in[2] = {
            {static_cast<unsigned long>(incoming_.size()), SECBUFFER_TOKEN, incoming_.data()},
            {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
        SspiOutput out;
        SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out.buffer};
        unsigned long attributes = 0;
        const SECURITY_STATUS status = InitializeSecurityContextW(
            &credentials_, hasContext_ ? &context_ : nullptr, const_cast<wchar_t*>(host_.c_str()),
            kContextRequest, 0, 0, hasContext_ ? &inDesc : nullptr, 0, &context_, &outDesc,
            &attributes, nullptr);
        hasContext_ = true;
        if (status == SEC_E_INCOMPLETE_MESSAGE) return Progress::NeedBytes;
        if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED &&
            status != SEC_I_INCOMPLETE_CREDENTIALS) {
            error = StatusError(status);
            return Progress::Failed;
        }
        if (out.buffer.cbBuffer != 0) {
            outgoing_.append(static_cast<const char*>(out.buffer.pvBuffer), out.buffer.cbBuffer);
        }
        // What SSPI did not take belongs to the next message, or after the handshake to the
        // first record.
        if (in[1].BufferType == SECBUFFER_EXTRA) {
            incoming_.erase(0, incoming_.size() - in[1].cbBuffer);
        } else {
            incoming_.clear();
        }
        if (status == SEC_E_OK) {
            const SECURITY_STATUS sized =
                QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_);
            if (sized != SEC_E_OK) {
                error = StatusError(sized);
                return Progress::Failed;
            }
            established_ = true;
            return Progress::Done;
        }
        if (incoming_.empty()) return Progress::NeedBytes;
    }
}

SchannelStream::Progress SchannelStream::Decrypt(boost::system::error_code& error) {
    while (!incoming_.empty()) {
        SecBuffer buffers[4] = {
            {static_cast<unsigned long>(incoming_.size()), SECBUFFER_DATA, incoming_.data()},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = DecryptMessage(&context_, &desc, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) return Progress::NeedBytes;
        if (status == SEC_I_CONTEXT_EXPIRED) {
            // close_notify: the service has closed.
            ended_ = true;
            incoming_.clear();
            return Progress::Done;
        }
        if (status != SEC_E_OK) {
            error = StatusError(status);
            return Progress::Failed;
        }
        std::string extra;
        for (const SecBuffer& buffer : buffers) {
            if (buffer.BufferType == SECBUFFER_DATA) {
                plain_.append(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
            } else if (buffer.BufferType == SECBUFFER_EXTRA) {
                extra.assign(incoming_.data() + incoming_.size() - buffer.cbBuffer,
                             buffer.cbBuffer);
            }
        }
        incoming_ = std::move(extra);
        if (!plain_.empty()) return Progress::Done;
    }
    return Progress::NeedBytes;
}

std::string SchannelStream::Encrypt(const std::string& plain) {
    std::string record(sizes_.cbHeader + plain.size() + sizes_.cbTrailer, '\0');
    std::memcpy(record.data() + sizes_.cbHeader, plain.data(), plain.size());
    SecBuffer buffers[4] = {
        {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
        {static_cast<unsigned long>(plain.size()), SECBUFFER_DATA, record.data() + sizes_.cbHeader},
        {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER,
         record.data() + sizes_.cbHeader + plain.size()},
        {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
    // A failure leaves an empty record, which the write turns into an error.
    if (EncryptMessage(&context_, 0, &desc, 0) != SEC_E_OK) return {};
    record.resize(buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
    return record;
}

std::size_t SchannelStream::MaxRecordSize() const { return sizes_.cbMaximumMessage; }

std::size_t SchannelStream::TakePlain(boost::asio::mutable_buffer into) {
    const std::size_t size = std::min(into.size(), plain_.size());
    std::memcpy(into.data(), plain_.data(), size);
    plain_.erase(0, size);
    return size;
}

boost::asio::mutable_buffer SchannelStream::ReceiveSpace() {
    incoming_.resize(incoming_.size() + kReadChunk);
    return boost::asio::buffer(incoming_.data() + incoming_.size() - kReadChunk, kReadChunk);
}

}  // namespace tolvex::update
