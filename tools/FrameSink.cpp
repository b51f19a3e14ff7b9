#include "FrameSink.h"

#include <string>

#include "FramePattern.h"
#include "FrameStream.h"
#include "InterruptWatch.h"
#include "OutputFile.h"
#include "PictureWriter.h"
#include "VideoModule.h"

namespace zuv {

namespace {

class PictureSeries : public FrameSink {
public:
    PictureSeries(const std::string& pattern, long long total)
        : pattern_(FramePattern::Parse(pattern)), total_(total) {}

    bool Add(const Raster& frame, long long index) override {
        try {
            PictureWriter::Write(frame, pattern_.Format(index));
        } catch (const OutputError& error) {
            throw OutputError::Noted(error, Written(index));
        }
        InterruptWatch::SetProgress(Written(index + 1));
        return true;
    }
    void Finish() override {}

private:
    std::string Written(long long done) const {
        return std::to_string(done) + " of " + std::to_string(total_) + " frames written";
    }

    FramePattern pattern_;
    long long total_;
};

// The file is the tool's, the encoding the video module's (VideoModule.h).
class VideoFile : public FrameSink, private VideoTarget {
public:
    VideoFile(const std::string& path, const VideoSettings& settings)
        : path_(path), encoding_(OpenVideoEncoding(*this, settings)) {}
    bool Add(const Raster& frame, long long) override {
        encoding_->Add(frame);
        return true;
    }
    void Finish() override { encoding_->Finish(); }

private:
    const std::string& Path() const override { return path_; }
    void Open() override { output_ = std::make_unique<OutputFile>(path_); }
    const std::string& WritePath() const override { return output_->WritePath(); }
    void Fail(const std::string& reason) override { output_->Fail(reason); }
    void Commit() override { output_->Commit(); }

    std::string path_;
    std::unique_ptr<OutputFile> output_;  // outlives the encoding: closed, then removed
    std::unique_ptr<VideoEncoding> encoding_;
};

class Stream : public FrameSink {
public:
    explicit Stream(const RenderOptions& o) : stream_(o.streamFormat, o.width, o.height, o.fps) {}
    bool Add(const Raster& frame, long long) override { return stream_.Add(frame); }
    void Finish() override { stream_.Finish(); }  // a reader gone at the very end changes nothing
    // Into a pipe on 2 cores, writing beside the rendering was 11-17 % slower than in turn (4K,
    // PPM and y4m into cat: the renderer's threads take the cores that the writer and the
    // reader, copying under the pipe's one lock, spin for); on 4 cores the two were level, and
    // into /dev/null beside was 4 % faster (docs/video-export.md).
    bool BesideRendering() const override { return !stream_.IntoPipe(); }

private:
    FrameStream stream_;
};

}  // namespace

std::unique_ptr<FrameSink> FrameSink::For(const RenderOptions& options) {
    switch (options.outputKind) {
        case OutputKind::kNone:
            return nullptr;
        case OutputKind::kPictures:
            return std::make_unique<PictureSeries>(options.output, options.count);
        case OutputKind::kStream:
            return std::make_unique<Stream>(options);
        case OutputKind::kVideo:
            break;
    }
    VideoSettings settings;
    settings.container = *VideoFormatFor(options.output);
    settings.width = options.width;
    settings.height = options.height;
    settings.fps = options.fps;
    settings.crf = options.crf;
    settings.lossless = options.lossless;
    settings.threads = options.encoderThreads;
    return std::make_unique<VideoFile>(options.output, settings);
}

}  // namespace zuv
