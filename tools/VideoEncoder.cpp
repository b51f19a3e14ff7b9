#include "VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <new>
#include <type_traits>

#include "FfmpegLog.h"
#include "FrameConverter.h"
#include "OutputFile.h"
#include "VideoModule.h"

namespace zuv {

namespace {

constexpr int kVp9Speed = 4;
// FFV1 threads over slices (version 3), on a grid of its own choice: 2 x 2, more only for
// frames above some 20 million pixels. Its slice headers give each slice's place in grid cells
// recomputed from pixels, right only when every slice is at least 2 pixels each way (FFmpeg
// 5.1 decodes 2 x 2, 600 x 2 or 1 x 1 wrongly, and refuses 1 x N): a side below 4 takes one
// slice (version 1), exact at any size.
constexpr std::int32_t kFfv1SlicedSide = 4;
constexpr int kFfv1SlicedLevel = 3;
constexpr int kFfv1WholeLevel = 1;

struct EncoderChoice {
    const char* muxer;
    const char* encoder;
    AVPixelFormat pixels;
};

EncoderChoice ChooseEncoder(const VideoSettings& settings) {
    const bool mp4 = settings.container == VideoContainer::kMp4;
    const char* muxer = mp4 ? "mp4" : settings.container == VideoContainer::kMkv ? "matroska" : "webm";
    if (settings.lossless) {
        // Both keep RGB as it is: no YUV step whose rounding would change a byte.
        return mp4 ? EncoderChoice{muxer, "libx264rgb", AV_PIX_FMT_BGR24}
                   : EncoderChoice{muxer, "ffv1", AV_PIX_FMT_BGR0};
    }
    if (settings.container == VideoContainer::kWebm) return {muxer, "libvpx-vp9", AV_PIX_FMT_YUV420P};
    return {muxer, "libx264", AV_PIX_FMT_YUV420P};
}

std::string ErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

}  // namespace

VideoEncoder::VideoEncoder(VideoTarget& target, const VideoSettings& settings) : target_(target) {
    FfmpegLog::Start();
    FfmpegLog::Clear();
    const EncoderChoice choice = ChooseEncoder(settings);
    encoder_ = choice.encoder;
    const AVCodec* codec = avcodec_find_encoder_by_name(choice.encoder);
    if (codec == nullptr) {
        throw OutputError(target_.Path(), std::string("this FFmpeg has no ") + choice.encoder + " encoder");
    }
    target_.Open();

    int error = avformat_alloc_output_context2(&format_, nullptr, choice.muxer, nullptr);
    if (error < 0) Fail("cannot start the container", error);
    stream_ = avformat_new_stream(format_, nullptr);
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    if (stream_ == nullptr || codec_ == nullptr || packet_ == nullptr) throw std::bad_alloc();

    const PictureSize picture = EncodedSize(settings.container, settings.lossless, settings.width, settings.height);
    const bool sliced = settings.lossless && choice.pixels == AV_PIX_FMT_BGR0 && picture.width >= kFfv1SlicedSide &&
                        picture.height >= kFfv1SlicedSide;
    Describe(settings, picture, choice.pixels, sliced);
    error = avcodec_open2(codec_, codec, nullptr);
    if (error < 0) Fail(std::string("cannot start the ") + choice.encoder + " encoder", error);
    error = avcodec_parameters_from_context(stream_->codecpar, codec_);
    if (error < 0) Fail("cannot describe the stream", error);
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;

    // "file:" so that a name with a colon is never taken for another protocol.
    error = avio_open(&format_->pb, ("file:" + target_.WritePath()).c_str(), AVIO_FLAG_WRITE);
    if (error < 0) Fail("cannot open", error);
    error = avformat_write_header(format_, nullptr);
    if (error < 0) Fail("cannot write the header", error);
    converter_ = std::make_unique<FrameConverter>(settings.width, settings.height, choice.pixels, picture);
}

void VideoEncoder::Describe(const VideoSettings& settings, PictureSize picture, AVPixelFormat pixels, bool sliced) {
    codec_->width = picture.width;
    codec_->height = picture.height;
    codec_->pix_fmt = pixels;
    codec_->time_base = AVRational{1, settings.fps};
    codec_->framerate = AVRational{settings.fps, 1};
    codec_->thread_count = settings.threads;
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // What players need to show the engine's colours: sRGB's primaries (those of BT.709) and,
    // for Y'CbCr, the BT.709 matrix at limited range that FrameConverter applies.
    codec_->color_primaries = AVCOL_PRI_BT709;
    if (settings.lossless) {
        codec_->colorspace = AVCOL_SPC_RGB;
        codec_->color_range = AVCOL_RANGE_JPEG;
        codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
    } else {
        codec_->colorspace = AVCOL_SPC_BT709;
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->color_trc = AVCOL_TRC_BT709;
    }
    if (settings.lossless && pixels == AV_PIX_FMT_BGR24) {
        av_opt_set_int(codec_->priv_data, "qp", 0, 0);
    } else if (settings.lossless) {
        codec_->level = sliced ? kFfv1SlicedLevel : kFfv1WholeLevel;
    } else {
        if (settings.crf) av_opt_set_int(codec_->priv_data, "crf", *settings.crf, 0);
        if (settings.container == VideoContainer::kWebm) {
            codec_->bit_rate = 0;  // constant quality
            av_opt_set_int(codec_->priv_data, "row-mt", 1, 0);
            // libvpx's own default (cpu-used 1) makes a minute of frames take many minutes.
            av_opt_set_int(codec_->priv_data, "cpu-used", kVp9Speed, 0);
        }
    }
}

VideoEncoder::~VideoEncoder() = default;

VideoEncoder::Contexts::~Contexts() {
    if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
    avcodec_free_context(&codec);
    av_packet_free(&packet);
}

void VideoEncoder::Fail(const std::string& what, int error) {
    // An encoder out of memory says so in FFmpeg's log (libvpx: "Memory allocation error", behind
    // EINVAL), or not at all: x264 prints its "malloc of size N failed" itself and FFmpeg gives
    // AVERROR_EXTERNAL, whose text says nothing. The settings were checked before, so memory is
    // what such a failure most likely means.
    std::string reason;
    if (error == AVERROR(ENOMEM) || FfmpegLog::MemoryRanOut()) {
        reason = what + ": out of memory";
    } else if (error == AVERROR_EXTERNAL) {
        reason = what + ": out of memory, most likely (" + encoder_ + " gives no reason)";
    } else if (error == AVERROR(EFBIG) || error == AVERROR(ENOSPC) || error == AVERROR(EIO)) {
        reason = ErrorText(error);
    } else {
        reason = what + ": " + ErrorText(error);
    }
    if (format_ != nullptr && format_->pb != nullptr) avio_closep(&format_->pb);
    target_.Fail(reason);
    throw OutputError(target_.Path(), reason);  // Fail throws; the compiler cannot see that through a virtual call
}

void VideoEncoder::Add(const Raster& frame) {
    AVFrame* picture = converter_->Convert(frame);
    picture->pts = frames_++;
    Send(picture);
}

void VideoEncoder::Send(const AVFrame* frame) {
    int error = avcodec_send_frame(codec_, frame);
    if (error < 0) Fail("cannot encode", error);
    while ((error = avcodec_receive_packet(codec_, packet_)) >= 0) {
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        error = av_interleaved_write_frame(format_, packet_);
        if (error < 0) Fail("cannot write", error);
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) Fail("cannot encode", error);
}

void VideoEncoder::Finish() {
    Send(nullptr);
    int error = av_write_trailer(format_);
    if (error < 0) Fail("cannot write the end", error);
    error = avio_closep(&format_->pb);
    if (error < 0) Fail("cannot close", error);
    target_.Commit();
}

}  // namespace zuv

// The module's entry (VideoModule.h), the one name it exports.
extern "C" __attribute__((visibility("default"))) zuv::VideoEncoding* zuv_open_video_encoding(
    zuv::VideoTarget& target, const zuv::VideoSettings& settings) {
    return new zuv::VideoEncoder(target, settings);
}
static_assert(std::is_same_v<decltype(&zuv_open_video_encoding), zuv::VideoModuleEntry>);
