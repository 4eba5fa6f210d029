// Reads the 8-bit, non-interlaced RGB or RGBA PNG files a browser's screenshot gives.
import {inflateSync} from 'node:zlib';

export class PNG {
  constructor(width, height, rgba) { Object.assign(this, {width, height, rgba}); }

  static read(buffer) {
    const b = Buffer.from(buffer);
    if (b.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
    let off = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0;
    const idat = [];
    while (off < b.length) {
      const len = b.readUInt32BE(off), kind = b.toString('latin1', off + 4, off + 8);
      const data = b.subarray(off + 8, off + 8 + len);
      if (kind === 'IHDR') {
        width = data.readUInt32BE(0); height = data.readUInt32BE(4);
        depth = data[8]; type = data[9]; interlace = data[12];
      } else if (kind === 'IDAT') idat.push(data);
      else if (kind === 'IEND') break;
      off += 12 + len;
    }
    const channels = {2: 3, 6: 4}[type];
    if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, type ${type})`);
    const raw = inflateSync(Buffer.concat(idat)), stride = width * channels;
    const out = Buffer.alloc(width * height * 4), line = Buffer.alloc(stride), prev = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
      const filter = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
      for (let i = 0; i < stride; ++i) {
        const a = i >= channels ? line[i - channels] : 0, up = prev[i], c = i >= channels ? prev[i - channels] : 0;
        let p = src[i];
        if (filter === 1) p += a;
        else if (filter === 2) p += up;
        else if (filter === 3) p += (a + up) >> 1;
        else if (filter === 4) {
          const pa = Math.abs(up - c), pb = Math.abs(a - c), pc = Math.abs(a + up - 2 * c);
          p += pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
        }
        line[i] = p & 255;
      }
      for (let x = 0; x < width; ++x) {
        const o = (y * width + x) * 4;
        out[o] = line[x * channels]; out[o + 1] = line[x * channels + 1]; out[o + 2] = line[x * channels + 2];
        out[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
      }
      line.copy(prev);
    }
    return new PNG(width, height, out);
  }

  at(x, y) {
    const o = (y * this.width + x) * 4;
    return {r: this.rgba[o], g: this.rgba[o + 1], b: this.rgba[o + 2]};
  }

  distinctColours() {
    const seen = new Set();
    for (let o = 0; o < this.rgba.length; o += 4)
      seen.add((this.rgba[o] << 16) | (this.rgba[o + 1] << 8) | this.rgba[o + 2]);
    return seen.size;
  }
}
