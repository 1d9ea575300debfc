/*
 * Encodes interleaved float samples into a complete audio file held in a string. The Ogg path
 * drives libvorbis and libogg step by step: header packets first, then samples to blocks, blocks
 * to packets and packets to pages. The MP3 path lets libsndfile do the encoding and gives it
 * callbacks that read and write a MemoryFile. Both return false with error set on failure, and
 * then leave bytes as it was.
 */
#include "AudioFile.h"

#include <ogg/ogg.h>
#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace assetgen {

namespace {

// The page points into memory owned by the stream, so it is copied before the next libogg call on
// that stream.
void appendPage(std::string& bytes, const ogg_page& page) {
    bytes.append(reinterpret_cast<const char*>(page.header), page.header_len);
    bytes.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

// libsndfile's virtual I/O over a growing string.
struct MemoryFile {
    std::string data;
    // May lie past the end of data after a seek.
    sf_count_t position = 0;
};

sf_count_t memLength(void* user) {
    return sf_count_t(static_cast<MemoryFile*>(user)->data.size());
}

// Stops at 0 but not at the end. A whence other than SEEK_SET and SEEK_CUR counts from the end.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? f->position
                                           : sf_count_t(f->data.size());
    f->position = std::max<sf_count_t>(0, base + offset);
    return f->position;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t left = sf_count_t(f->data.size()) - f->position;
    // A short count marks the end: with 100 bytes and position 90, a request for 64 copies 10.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, left));
    std::memcpy(ptr, f->data.data() + f->position, size_t(n));
    f->position += n;
    return n;
}

// Overwrites in place and grows only when the write passes the end, so an encoder can go back and
// rewrite its header. With 100 bytes and position 120, writing 10 gives 130 bytes, and the gap
// from 100 to 119 is filled with zeros.
sf_count_t memWrite(const void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    size_t end = size_t(f->position + count);
    if (f->data.size() < end) f->data.resize(end);
    std::memcpy(&f->data[size_t(f->position)], ptr, size_t(count));
    f->position += count;
    return count;
}

sf_count_t memTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

}  // namespace

bool encodeOggVorbis(const Sound& sound, uint32_t serial, std::string& bytes, std::string& error) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Variable bit rate at quality 0.4, on a scale that ends at 1.
    if (vorbis_encode_init_vbr(&info, sound.channels, sound.rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refused the format";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, int(serial));

    // The Vorbis headers must be the first three packets, in this order: identification, comment,
    // codebooks.
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    bytes.clear();
    // Flushing, unlike pageout, ends the page even when it is not full, so the audio starts on a
    // new page as Ogg Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(bytes, page);

    const size_t frames = sound.samples.size() / sound.channels;
    const size_t chunk = 4096;
    bool done = false;
    // Feeds the sound in chunks, then makes one more pass with n = 0. 10000 frames go in as 4096,
    // 4096, 1808 and 0; an empty sound has only the last pass.
    for (size_t at = 0; !done;) {
        size_t n = std::min(chunk, frames - at);
        if (n == 0) {
            // A count of 0 tells libvorbis that the input is over, so it releases its remaining
            // blocks and marks the last packet as the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < sound.channels; ++c) {
                    // libvorbis wants one array per channel: in stereo, frame 5 comes from samples
                    // 10 and 11.
                    buffer[c][i] = sound.samples[(at + i) * sound.channels + c];
                }
            }
            vorbis_analysis_wrote(&dsp, int(n));
            at += n;
        }
        // One chunk may complete no block or several, as blocks overlap and vary in size.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(bytes, page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        // Nothing is left to feed, so the loop ends even if pageout still holds back the last
        // page; the flush below writes it.
        if (n == 0) done = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(bytes, page);

    // The block and the dsp state depend on info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool encodeMp3(const Sound& sound, std::string& bytes, std::string& error) {
    // The initialiser is positional: length, seek, read, write, tell.
    SF_VIRTUAL_IO io = {memLength, memSeek, memRead, memWrite, memTell};
    MemoryFile file;
    SF_INFO info = {};
    info.samplerate = sound.rate;
    info.channels = sound.channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out) {
        // There is no handle after a failed open, and a null one asks libsndfile for the error of
        // that open.
        error = std::string("libsndfile cannot write MP3: ") + sf_strerror(nullptr);
        return false;
    }
    int mode = SF_BITRATE_MODE_CONSTANT;
    sf_command(out, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    sf_count_t frames = sf_count_t(sound.samples.size() / sound.channels);
    sf_count_t written = sf_writef_float(out, sound.samples.data(), frames);
    // Closing makes the encoder write its last data into file, so it must come before the move
    // below. It also precedes the check, so the handle is released on both paths.
    sf_close(out);
    if (written != frames) {
        error = "the MP3 encoder took only part of the sound";
        return false;
    }
    bytes = std::move(file.data);
    return true;
}

}  // namespace assetgen
