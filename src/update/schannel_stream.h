#pragma once

#ifndef SECURITY_WIN32
#define SECURITY_WIN32
#endif
// The chain's parameters with their bound on fetching revocation lists.
#define CERT_CHAIN_PARA_HAS_EXTRA_FIELDS
// In this order: each needs the ones before it.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>
#include <schannel.h>
#include <security.h>
// clang-format on

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/coroutine.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <string>
#include <vector>

namespace tolvex::update {

// Windows' own TLS (Schannel, through SSPI) over Beast's tcp_stream, as an asynchronous stream
// for BasicConnection: a client handshake, then reads and writes of the decrypted bytes. The
// handshake checks no certificate (the caller does, with RemoteCertificate, before it writes).
// A close, with or without close_notify, reads as the end of the stream.
class SchannelStream {
  public:
    using next_layer_type = boost::beast::tcp_stream;
    using executor_type = next_layer_type::executor_type;

    // credentials must outlive the stream.
    SchannelStream(boost::asio::io_context& context, CredHandle& credentials);
    ~SchannelStream();
    SchannelStream(const SchannelStream&) = delete;
    SchannelStream& operator=(const SchannelStream&) = delete;

    executor_type get_executor() { return tcp_.get_executor(); }
    next_layer_type& next_layer() { return tcp_; }

    // The certificate the service presented, for the caller to free; nullptr before the
    // handshake has completed.
    PCCERT_CONTEXT RemoteCertificate();
    // The first bytes received in the handshake were those of an HTTP reply.
    bool AnsweredInPlainHttp() const { return plainHttp_; }

    // Completes the handshake for host (sent as SNI), or fails with the SSPI status in the
    // system category, eof or the socket's error.
    template <class Handler>
    void async_handshake(const std::string& host, Handler&& handler) {
        StartHandshake(host);
        boost::asio::async_compose<Handler, void(boost::system::error_code)>(HandshakeOp{this},
                                                                             handler, tcp_);
    }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        boost::asio::async_compose<Handler, void(boost::system::error_code, std::size_t)>(
            ReadOp<Buffers>{this, buffers}, handler, tcp_);
    }

    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        std::string plain(std::min(boost::asio::buffer_size(buffers), MaxRecordSize()), '\0');
        boost::asio::buffer_copy(boost::asio::buffer(plain), buffers);
        boost::asio::async_compose<Handler, void(boost::system::error_code, std::size_t)>(
            WriteOp{this, Encrypt(plain), plain.size()}, handler, tcp_);
    }

  private:
    enum class Progress { NeedBytes, Done, Failed };

    void StartHandshake(const std::string& host);
    // Feeds the received bytes to the handshake; what it gives to send lands in outgoing_.
    Progress ContinueHandshake(boost::system::error_code& error);
    // Decrypts the records that the received bytes complete into plain_.
    Progress Decrypt(boost::system::error_code& error);
    std::string Encrypt(const std::string& plain);
    std::size_t MaxRecordSize() const;
    std::size_t TakePlain(boost::asio::mutable_buffer into);
    boost::asio::mutable_buffer ReceiveSpace();
    void Received(std::size_t size) { incoming_.resize(incoming_.size() - kReadChunk + size); }

    static constexpr std::size_t kReadChunk = 16 * 1024 + 512;

    struct HandshakeOp {
        SchannelStream* stream;
        boost::asio::coroutine coroutine{};
        Progress progress = Progress::NeedBytes;
        template <class Self>
        void operator()(Self& self, boost::system::error_code error = {}, std::size_t size = 0) {
            BOOST_ASIO_CORO_REENTER(coroutine) {
                for (;;) {
                    progress = stream->ContinueHandshake(error);
                    if (progress == Progress::Failed) break;
                    if (!stream->outgoing_.empty()) {
                        BOOST_ASIO_CORO_YIELD boost::asio::async_write(
                            stream->tcp_, boost::asio::buffer(stream->outgoing_), std::move(self));
                        stream->outgoing_.clear();
                        if (error) break;
                    }
                    if (progress == Progress::Done) break;
                    BOOST_ASIO_CORO_YIELD stream->tcp_.async_read_some(stream->ReceiveSpace(),
                                                                       std::move(self));
                    stream->Received(error ? 0 : size);
                    if (error) break;
                }
                self.complete(error);
            }
        }
    };

    template <class Buffers>
    struct ReadOp {
        SchannelStream* stream;
        Buffers buffers;
        boost::asio::coroutine coroutine{};
        boost::system::error_code result{};
        std::size_t delivered = 0;
        template <class Self>
        void operator()(Self& self, boost::system::error_code error = {}, std::size_t size = 0) {
            BOOST_ASIO_CORO_REENTER(coroutine) {
                while (stream->plain_.empty() && !stream->ended_) {
                    if (stream->Decrypt(result) == Progress::Failed) break;
                    if (!stream->plain_.empty() || stream->ended_) break;
                    BOOST_ASIO_CORO_YIELD stream->tcp_.async_read_some(stream->ReceiveSpace(),
                                                                       std::move(self));
                    stream->Received(error ? 0 : size);
                    if (error == boost::asio::error::eof) {
                        stream->ended_ = true;
                    } else if (error) {
                        result = error;
                        break;
                    }
                }
                if (!result && stream->plain_.empty()) result = boost::asio::error::eof;
                if (!result) {
                    delivered = stream->TakePlain(*boost::asio::buffer_sequence_begin(buffers));
                }
                // Never complete inside the call that started the read.
                BOOST_ASIO_CORO_YIELD boost::asio::post(stream->tcp_.get_executor(),
                                                        std::move(self));
                self.complete(result, delivered);
            }
        }
    };

    struct WriteOp {
        SchannelStream* stream;
        std::string record;
        std::size_t plainSize;
        boost::asio::coroutine coroutine{};
        template <class Self>
        void operator()(Self& self, boost::system::error_code error = {}, std::size_t = 0) {
            BOOST_ASIO_CORO_REENTER(coroutine) {
                if (record.empty()) {
                    // Encrypting failed: the connection can carry nothing more.
                    BOOST_ASIO_CORO_YIELD boost::asio::post(stream->tcp_.get_executor(),
                                                            std::move(self));
                    self.complete(boost::asio::error::connection_aborted, 0);
                } else {
                    BOOST_ASIO_CORO_YIELD boost::asio::async_write(
                        stream->tcp_, boost::asio::buffer(record), std::move(self));
                    self.complete(error, error ? 0 : plainSize);
                }
            }
        }
    };

    boost::beast::tcp_stream tcp_;
    CredHandle& credentials_;
    CtxtHandle context_{};
    bool hasContext_ = false;
    bool established_ = false;
    bool ended_ = false;
    bool plainHttp_ = false;
    std::wstring host_;
    SecPkgContext_StreamSizes sizes_{};
    std::string incoming_;  // received, not yet consumed by SSPI
    std::string outgoing_;  // a handshake's flight, to send
    std::string plain_;     // decrypted, not yet read
};

}  // namespace tolvex::update
