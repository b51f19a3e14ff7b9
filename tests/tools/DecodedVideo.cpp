/*
 * Decodes the first stream of a video file and hands back its properties and its pictures as
 * tightly packed BGR bytes, so tests can examine what was really encoded. Read feeds packets to
 * the decoder and drains it after each one; every decoded frame goes through ToBgr, which copies
 * RGB formats directly and leaves the others to the scaler.
 */
#include "DecodedVideo.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace zuv {

namespace {

// A Y'CbCr picture to BGR as a player would show it: by the matrix and range the file gives.
bool YuvToBgr(const AVFrame* frame, std::vector<std::uint8_t>& bgr) {
    SwsContext* scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                        frame->width, frame->height, AV_PIX_FMT_BGR24,
                                        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return false;
    // Anything not marked BT.709, unspecified included, is converted with the BT.601 matrix.
    const int* matrix = sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    // Only a range marked JPEG counts as full on the source side; the BGR side is full range.
    // Brightness 0 with contrast and saturation at 1 << 16, which is 1.0 in 16.16 fixed point,
    // leaves the picture unadjusted.
    sws_setColorspaceDetails(scaler, matrix, frame->color_range == AVCOL_RANGE_JPEG, matrix, 1, 0, 1 << 16, 1 << 16);
    bgr.assign(static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height) * 3, 0);
    std::uint8_t* const target[] = {bgr.data()};
    const int stride[] = {frame->width * 3};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
    sws_freeContext(scaler);
    return true;
}

// Decoded pictures as BGR bytes.
bool ToBgr(const AVFrame* frame, std::vector<std::uint8_t>& bgr) {
    // Rows are found through linesize, not the width, because a decoder may pad them.
    const auto at = [frame](int plane, int x, int y) {
        return frame->data[plane][static_cast<std::ptrdiff_t>(y) * frame->linesize[plane] + x];
    };
    if (frame->format != AV_PIX_FMT_GBRP && frame->format != AV_PIX_FMT_BGR0) return YuvToBgr(frame, bgr);
    bgr.clear();
    for (int y = 0; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x) {
            switch (frame->format) {
                case AV_PIX_FMT_GBRP:  // H.264 on RGB: planes G, B, R
                    bgr.insert(bgr.end(), {at(1, x, y), at(0, x, y), at(2, x, y)});
                    break;
                case AV_PIX_FMT_BGR0:
                    // Four bytes per pixel, the last unused: pixel 2 starts at byte 8, so bytes 8
                    // to 10 are copied and 11 is skipped.
                    bgr.insert(bgr.end(), {at(0, 4 * x, y), at(0, 4 * x + 1, y), at(0, 4 * x + 2, y)});
                    break;
                default:
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

DecodedVideo DecodedVideo::Read(const std::string& path) {
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    // On failure avformat_open_input leaves no context to free, so returning here leaks nothing.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return video;
    }
    avformat_find_stream_info(format, nullptr);
    const AVStream* stream = format->streams[0];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    avcodec_open2(context, codec, nullptr);
    video.codec = codec->name;
    video.width = stream->codecpar->width;
    video.height = stream->codecpar->height;
    video.frameRate = av_q2d(stream->avg_frame_rate);
    video.duration = static_cast<double>(format->duration) / AV_TIME_BASE;

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto drain = [&] {
        while (avcodec_receive_frame(context, frame) >= 0) {
            // Counted before the conversion, so frameCount still includes a picture that could not
            // be turned into BGR.
            ++video.frameCount;
            std::vector<std::uint8_t> bgr;
            if (ToBgr(frame, bgr)) video.frames.push_back(std::move(bgr));
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == 0) avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        drain();
    }
    // A null packet marks the end of input and makes the decoder release the frames it still holds
    // back, so the last drain is needed for a full count.
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return video;
}

}  // namespace zuv
