/*
 * Encodes a mono 16-bit tune into a complete Ogg Vorbis file held in memory. Samples go in blocks
 * to libvorbis, which turns them into packets; libogg gathers the packets into pages, and Append
 * copies each finished page to the output. The three header packets must come first, and a write
 * of zero samples ends the stream.
 */
#include "tools/export/ogg_vorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// Good enough for FM music heard in a browser, about 80 kbit/s.
constexpr float kQuality = 0.3f;
constexpr std::size_t kBlock = 4096;

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeOggVorbis(std::span<const int16_t> samples, int rate_hz, std::string_view title,
                     std::vector<uint8_t>& ogg, std::string& error) {
    ogg.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate_hz, kQuality) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder takes no mono stream at " + std::to_string(rate_hz) + " Hz";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    const std::string title_text(title);
    vorbis_comment_add_tag(&comment, "TITLE", title_text.c_str());
    vorbis_comment_add_tag(&comment, "ENCODER", "tnpack export");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number: the same tune always gives the same file.
    ogg_stream_init(&stream, 0x544E5856);

    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // Flushing puts the headers on pages of their own, since the audio data of a Vorbis stream
    // must begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) Append(ogg, page);

    std::size_t done = 0;
    bool end = false;
    while (!end) {
        const std::size_t n = std::min(kBlock, samples.size() - done);
        // With 10000 samples the passes take 4096, 4096, 1808 and then 0. The zero tells the
        // encoder that the input is over; an empty tune comes here at once.
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // Scales to the encoder's range: -32768 becomes -1.0 and 32767 just under 1.0.
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = samples[done + i] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(ogg, page);
                    if (ogg_page_eos(&page)) end = true;
                }
            }
        }
        // If no page carried the end mark, the rest is flushed and the loop ended here, because no
        // samples remain for another pass.
        if (n == 0 && !end) {
            while (ogg_stream_flush(&stream, &page) != 0) Append(ogg, page);
            end = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}
