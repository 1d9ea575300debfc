// The video module: FFmpeg behind the VideoEncoder interface. The muxer writes the index at the
// front ("faststart") so that a browser plays the clip while it is still loading. Every FFmpeg call
// is checked; the first failure ends the file.
#include "desktop/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace desktop {

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(code, text, sizeof text);
    return text;
}

// libx264 comes first because the preset and crf options set in open() are its own; otherwise
// whichever H.264 encoder this FFmpeg registers is used, or null if there is none.
const AVCodec* h264Encoder() {
    if (const AVCodec* c = avcodec_find_encoder_by_name("libx264")) return c;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

}  // namespace

// One clip at a time: open(), addFrame() per picture, then finish() or abandon(). A non-null
// codec_ means a clip is open. A failure inside addFrame() or finish() abandons the clip, so later
// calls report that it is not open.
class FfmpegEncoder : public VideoEncoder {
  public:
    ~FfmpegEncoder() override;
    bool open(const std::string& path, const VideoSettings& settings, std::string& error) override;
    bool addFrame(const uint8_t* rgba, int stride, std::string& error) override;
    bool finish(std::string& error) override;
    void abandon() override;
    long long frames() const override { return frames_; }

  private:
    struct Codec;
    bool drain(bool flushing, std::string& error);
    std::unique_ptr<Codec> codec_;
    // path_ is the final name, which appears only when finish() renames the file. A non-empty
    // temporary_ marks a file that abandon() has to delete.
    std::string path_, temporary_;
    // Also the timestamp of the next picture. It survives finish() and abandon(); only open()
    // resets it.
    long long frames_ = 0;
};

// Owns the FFmpeg objects of one clip. Pointers start null and the free calls accept null, so a
// half-built Codec can be destroyed on any early return from open().
struct FfmpegEncoder::Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* context = nullptr;
    // Belongs to format and is freed with it.
    AVStream* stream = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    bool headerWritten = false;
    int width = 0, height = 0;

    ~Codec() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&context);
        if (format) {
            // avformat_free_context() does not close the output, so that is done first. After
            // finish() has closed it, pb is null and this is skipped.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

FfmpegEncoder::~FfmpegEncoder() {
    abandon();
}

// Closes the file before unlinking it. Repeated calls do nothing more, and after a successful
// finish() temporary_ is empty, so the finished clip stays.
void FfmpegEncoder::abandon() {
    codec_.reset();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool FfmpegEncoder::open(const std::string& path, const VideoSettings& s, std::string& error) {
    abandon();
    frames_ = 0;
    // The library's own chatter stays out of the terminal; failures come back as messages.
    av_log_set_level(AV_LOG_ERROR);
    // YUV 4:2:0 keeps one colour sample per 2x2 block of pixels: 1920x1080 has 960x540 colour
    // planes, while a height of 1081 is refused.
    if (s.width <= 0 || s.height <= 0 || s.width % 2 || s.height % 2) {
        error = "a clip's width and height must be even numbers of pixels";
        return false;
    }
    const AVCodec* encoder = h264Encoder();
    if (!encoder) {
        error = "this FFmpeg has no H.264 encoder (libx264)";
        return false;
    }
    path_ = path;
    const size_t slash = path.rfind('/');
    // The slash stays with the folder: "clips/a.mp4" in process 42 gives "clips/.a.mp4.part-42".
    // Without a slash the folder is empty and the file lands in the working directory.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A dot file in the same folder, so the rename is atomic and a reader of the folder does
    // not take it for a clip.
    temporary_ = folder + "." + name + ".part-" + std::to_string(::getpid());

    auto c = std::make_unique<Codec>();
    c->width = s.width;
    c->height = s.height;
    // The format is named outright because the temporary name does not end in .mp4, so it could
    // not be guessed from it.
    int rc = avformat_alloc_output_context2(&c->format, nullptr, "mp4", temporary_.c_str());
    if (rc < 0 || !c->format) {
        error = "cannot start an MP4 file: " + avError(rc);
        temporary_.clear();
        return false;
    }
    c->context = avcodec_alloc_context3(encoder);
    c->stream = avformat_new_stream(c->format, nullptr);
    c->picture = av_frame_alloc();
    c->packet = av_packet_alloc();
    if (!c->context || !c->stream || !c->picture || !c->packet) {
        error = "out of memory for the video encoder";
        temporary_.clear();
        return false;
    }
    AVCodecContext* ctx = c->context;
    ctx->width = s.width;
    ctx->height = s.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so timestamps are plain frame numbers: at 30 frames per second, 45
    // means 1.5 s.
    ctx->time_base = AVRational{1, s.framesPerSecond};
    ctx->framerate = AVRational{s.framesPerSecond, 1};
    // A key frame at least every two seconds, 60 frames at 30 per second, which bounds how far a
    // player decodes when seeking.
    ctx->gop_size = s.framesPerSecond * 2;
    ctx->thread_count = s.threads;
    // Full colour description: players otherwise guess, and some guess BT.601 for HD.
    ctx->color_range = AVCOL_RANGE_MPEG;
    ctx->colorspace = AVCOL_SPC_BT709;
    ctx->color_primaries = AVCOL_PRI_BT709;
    ctx->color_trc = AVCOL_TRC_BT709;
    // MP4 keeps the codec parameters in its header rather than in the stream; the flag has to be
    // set before the encoder opens.
    if (c->format->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", s.preset, 0);
    av_dict_set(&options, "crf", std::to_string(s.quality).c_str(), 0);
    // High profile: what phones, browsers and sharing sites all decode.
    av_dict_set(&options, "profile", "high", 0);
    rc = avcodec_open2(ctx, encoder, &options);
    // avcodec_open2() leaves options it did not recognise in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (rc < 0) {
        error = "cannot open the H.264 encoder: " + avError(rc);
        temporary_.clear();
        return false;
    }
    // Copied only after the encoder is open, since opening it produces the header data the muxer
    // needs.
    rc = avcodec_parameters_from_context(c->stream->codecpar, ctx);
    c->stream->time_base = ctx->time_base;
    c->stream->avg_frame_rate = ctx->framerate;
    if (rc >= 0) rc = avio_open(&c->format->pb, temporary_.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        error = "cannot write the clip " + path + ": " + avError(rc);
        temporary_.clear();  // nothing was made
        return false;
    }
    codec_ = std::move(c);  // from here the temporary file exists and abandon() removes it
    AVDictionary* muxing = nullptr;
    av_dict_set(&muxing, "movflags", "+faststart", 0);
    // The muxer may replace the stream's time base here, which is why drain() rescales every
    // packet.
    rc = avformat_write_header(codec_->format, &muxing);
    av_dict_free(&muxing);
    if (rc < 0) {
        error = "cannot write the clip " + path_ + ": " + avError(rc);
        abandon();
        return false;
    }
    codec_->headerWritten = true;

    AVFrame* p = codec_->picture;
    // ctx is still valid: moving the unique_ptr handed over the Codec without relocating it.
    p->format = ctx->pix_fmt;
    p->width = ctx->width;
    p->height = ctx->height;
    rc = av_frame_get_buffer(p, 0);
    codec_->scaler = sws_getContext(s.width, s.height, AV_PIX_FMT_RGBA, s.width, s.height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (rc < 0 || !codec_->scaler) {
        error = "cannot set up the colour conversion";
        abandon();
        return false;
    }
    // BT.709 coefficients in limited range, as the stream says.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    // Source range 1 is full and destination range 0 is limited, so white goes from 255 to luma
    // 235 and black from 0 to 16. Brightness stays 0; contrast and saturation are 1.0 in 16.16
    // fixed point.
    sws_setColorspaceDetails(codec_->scaler, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    return true;
}

// Writes out every packet that is ready. The encoder may hold pictures back, so one call can write
// none or several.
bool FfmpegEncoder::drain(bool flushing, std::string& error) {
    Codec& c = *codec_;
    for (;;) {
        const int rc = avcodec_receive_packet(c.context, c.packet);
        // EAGAIN means it wants another picture first. End of stream is expected only after
        // finish() has sent the null frame; before that it counts as a failure.
        if (rc == AVERROR(EAGAIN) || (flushing && rc == AVERROR_EOF)) return true;
        if (rc < 0) {
            error = "the H.264 encoder failed: " + avError(rc);
            return false;
        }
        // From frame ticks to the stream's: with 1/30 and 1/15360, timestamp 45 becomes 23040,
        // still 1.5 s.
        av_packet_rescale_ts(c.packet, c.context->time_base, c.stream->time_base);
        c.packet->stream_index = c.stream->index;
        const int wrote = av_interleaved_write_frame(c.format, c.packet);
        av_packet_unref(c.packet);
        if (wrote < 0) {
            error = "cannot write the clip " + path_ + ": " + avError(wrote);
            return false;
        }
    }
}

bool FfmpegEncoder::addFrame(const uint8_t* rgba, int stride, std::string& error) {
    if (!codec_) {
        error = "the clip is not open";
        return false;
    }
    Codec& c = *codec_;
    // The encoder may still hold a reference to the previous picture's buffer; this swaps in a new
    // one then, so that picture is not overwritten.
    int rc = av_frame_make_writable(c.picture);
    if (rc < 0) {
        error = "the H.264 encoder failed: " + avError(rc);
        abandon();
        return false;
    }
    // RGBA is packed into a single plane; stride is the number of bytes from one row to the next.
    const uint8_t* source[4] = {rgba, nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    sws_scale(c.scaler, source, strides, 0, c.height, c.picture->data, c.picture->linesize);
    c.picture->pts = frames_;
    rc = avcodec_send_frame(c.context, c.picture);
    if (rc < 0) {
        error = "the H.264 encoder failed: " + avError(rc);
        abandon();
        return false;
    }
    ++frames_;
    if (!drain(false, error)) {
        abandon();
        return false;
    }
    return true;
}

bool FfmpegEncoder::finish(std::string& error) {
    if (!codec_) {
        error = "the clip is not open";
        return false;
    }
    // A null frame tells the encoder that no more pictures come, so drain() can collect those it
    // held back.
    int rc = avcodec_send_frame(codec_->context, nullptr);
    if (rc < 0 || !drain(true, error)) {
        // When drain() failed it has already set the message.
        if (rc < 0) error = "the H.264 encoder failed: " + avError(rc);
        abandon();
        return false;
    }
    // Writes the index and moves it to the front, so the output must still be open.
    rc = av_write_trailer(codec_->format);
    // Closing flushes buffered bytes and can itself fail, so its result counts too.
    if (rc >= 0) rc = avio_closep(&codec_->format->pb);
    if (rc < 0) {
        error = "cannot write the clip " + path_ + ": " + avError(rc);
        abandon();
        return false;
    }
    // The file's bytes reach the disk before its name does.
    if (std::FILE* f = std::fopen(temporary_.c_str(), "rb")) {
        ::fsync(::fileno(f));
        std::fclose(f);
    }
    // Replaces an existing clip of that name in one step. On failure temporary_ is still set, so
    // abandon() deletes the file.
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = "cannot write the clip " + path_ + ": " + std::strerror(errno);
        abandon();
        return false;
    }
    codec_.reset();
    temporary_.clear();
    return true;
}

}  // namespace desktop

// C linkage keeps the symbol name unmangled, so it can be looked up by name in a loaded module.
// The caller owns the returned encoder.
extern "C" __attribute__((visibility("default"))) desktop::VideoEncoder*
crease_make_video_encoder() {
    return new desktop::FfmpegEncoder();
}
