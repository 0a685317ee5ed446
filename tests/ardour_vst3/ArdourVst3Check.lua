-- Runs inside ardour7-lua: records the dummy backend's noise on a track, puts QUENTA Vorlane on it, sets
-- two gains, bounces the take through the plug-in, renders the same take with the render host and compares.
-- Settings come from the environment (see ardour_vst3_check.sh). Prints "RESULT ok" or "RESULT fail ...".

local work = os.getenv("ORL_WORK")
local render = os.getenv("ORL_RENDER")
local rate = 48000

local function fail(msg)
  print("RESULT fail " .. msg)
  pcall(function() AudioEngine:stop(false) end)
  os.exit(1)
end

-- WAV, 32-bit float, stereo: what the render host reads.
local function write_wav(path, left, right, n)
  local f = assert(io.open(path, "wb"))
  local bytes = n * 8
  f:write("RIFF", string.pack("<I4", 36 + bytes), "WAVE")
  f:write("fmt ", string.pack("<I4I2I2I4I4I2I2", 16, 3, 2, rate, rate * 8, 8, 32))
  f:write("data", string.pack("<I4", bytes))
  local parts = {}
  for i = 1, n do
    parts[#parts + 1] = string.pack("<ff", left[i], right[i])
    if #parts == 4096 then f:write(table.concat(parts)); parts = {} end
  end
  f:write(table.concat(parts))
  f:close()
end

-- Reads a stereo float WAV (any chunks before the data).
local function read_wav(path)
  local f = assert(io.open(path, "rb"))
  local all = f:read("a")
  f:close()
  local pos = 13
  local channels, bits, format = 0, 0, 0
  while pos + 8 <= #all do
    local id, size = all:sub(pos, pos + 3), string.unpack("<I4", all, pos + 4)
    if id == "fmt " then
      format, channels = string.unpack("<I2I2", all, pos + 8)
      bits = string.unpack("<I2", all, pos + 22)
    elseif id == "data" then
      if channels ~= 2 or bits ~= 32 or (format ~= 3 and format ~= 0xFFFE) then fail("unexpected WAV format in " .. path) end
      local left, right = {}, {}
      local n = size // 8
      for i = 1, n do
        left[i], right[i] = string.unpack("<ff", all, pos + 8 + (i - 1) * 8)
      end
      return left, right, n
    end
    pos = pos + 8 + size + (size % 2)
  end
  fail("no data in " .. path)
end

local function read_region(region)
  local rd = region:to_readable()
  local n = rd:readable_length()
  local chunk = 8192
  local mem = ARDOUR.DSP.DspShm(chunk)
  local channels = { {}, {} }
  for c = 0, 1 do
    local out = channels[c + 1]
    local at = 0
    while at < n do
      local want = math.min(chunk, n - at)
      local got = rd:read(mem:to_float(0), at, want, c)
      if got ~= want then fail("short read of a region") end
      local data = mem:to_float(0):array()
      for i = 1, want do out[at + i] = data[i] end
      at = at + want
    end
  end
  return channels[1], channels[2], n
end

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Uniform White Noise")
AudioEngine:set_sample_rate(rate)
AudioEngine:set_buffer_size(1024)
if AudioEngine:start(false) ~= 0 then fail("the dummy engine did not start") end
ARDOUR.config():set_output_auto_connect(0)
ARDOUR.config():set_input_auto_connect(0)
if not create_session(work .. "/session", "vst3check", rate) then fail("no session") end

-- Record two seconds of the dummy backend's noise.
Session:new_audio_track(2, 2, nil, 1, "Take", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
local phys = C.StringVector()
AudioEngine:get_physical_inputs(ARDOUR.DataType("audio"), phys, 0, 0)
local ports = {}
for p in phys:iter() do ports[#ports + 1] = p end
if #ports < 2 then fail("the dummy backend has no inputs") end
local track = Session:route_by_name("Take"):to_track()
track:input():audio(0):connect(ports[1])
track:input():audio(1):connect(ports[2])
track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(2200000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(800000)
track = Session:route_by_name("Take"):to_track()
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
local take = nil
for r in track:playlist():region_list():iter() do take = r end
if not take then fail("nothing was recorded") end
local inL, inR, frames = read_region(take:to_audioregion())
if frames < rate then fail("the take is too short") end
write_wav(work .. "/input.wav", inL, inR, frames)

-- The plug-in, with its parameters by label.
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "QUENTA Vorlane", ARDOUR.PluginType.VST3, "")
if plugin:isnil() then fail("Ardour does not know the plug-in") end
local route = Session:route_by_name("Take")
if not route:add_processor_by_index(plugin, 0, nil, true) then fail("the plug-in could not be added") end
local insert = plugin:to_insert()
local pi = insert:plugin(0)
local index = {}
for i = 0, pi:parameter_count() - 1 do
  local label = pi:parameter_label(i)
  index[label] = i
  print("parameter " .. i .. " " .. label)
end
for _, label in ipairs({ "Stop", "Input Gain", "Output Gain", "Bypass" }) do
  if not index[label] then fail("no parameter " .. label) end
end
local okLatency, latency = pcall(function() return insert:signal_latency() end)
print("latency " .. tostring(latency))
ARDOUR.LuaAPI.set_processor_param(plugin, index["Input Gain"], tonumber(os.getenv("ORL_INPUT_GAIN")))
ARDOUR.LuaAPI.set_processor_param(plugin, index["Output Gain"], tonumber(os.getenv("ORL_OUTPUT_GAIN")))
ARDOUR.LuaAPI.usleep(300000)
print("set input gain " .. ARDOUR.LuaAPI.get_processor_param(plugin, index["Input Gain"]))

-- The host's own preset calls, which Ardour 7.3 makes holding the lock its handler takes: a user preset
-- saved, values changed (the tape stopped among them), the preset loaded back; then the plug-in's program
-- entry chosen. Both must return, and every value is the preset's in Ardour's copy; the bounce below shows
-- the plug-in runs with them.
local function values()
  local v = {}
  for i = 0, pi:parameter_count() - 1 do v[i] = ARDOUR.LuaAPI.get_processor_param(plugin, i) end
  return v
end
local function expect_values(want, what)
  local now = values()
  for i = 0, pi:parameter_count() - 1 do
    if math.abs(now[i] - want[i]) > 1e-4 * math.max(1.0, math.abs(want[i])) then
      fail(string.format("after %s, %s is %.6g, not the preset's %.6g", what, pi:parameter_label(i), now[i], want[i]))
    end
  end
end
local preset_values = values()
local user = pi:save_preset("Ardour Check")
if not user or user.uri == "" then fail("Ardour did not save a user preset") end
ARDOUR.LuaAPI.set_processor_param(plugin, index["Stop"], 1)
ARDOUR.LuaAPI.set_processor_param(plugin, index["Input Gain"], 1.0)
ARDOUR.LuaAPI.set_processor_param(plugin, index["Output Gain"], 0.7)
ARDOUR.LuaAPI.usleep(300000)
print("preset: loading the user preset")
if not pi:load_preset(user) then fail("the user preset did not load") end
print("preset: loaded the user preset")
ARDOUR.LuaAPI.usleep(300000)
expect_values(preset_values, "the user preset")
local program = pi:preset_by_label("Program 1")
if not program or not program.valid then fail("Ardour lists no program entry named Program 1") end
print("preset: choosing the program entry " .. program.uri)
if not pi:load_preset(program) then fail("the program entry did not load") end
print("preset: chose the program entry")
ARDOUR.LuaAPI.usleep(300000)
expect_values(preset_values, "the program entry")

-- Bounce the take through the plug-in.
track = Session:route_by_name("Take"):to_track()
local bounced = track:bounce_range(take:position():samples(), (take:position() + take:length()):samples(),
                                   ARDOUR.InterThreadInfo(), plugin, true, "bounce")
if bounced:isnil() then fail("the bounce made nothing") end
local outL, outR, outFrames = read_region(bounced:to_audioregion())
write_wav(work .. "/ardour.wav", outL, outR, outFrames)
Session:save_state("", false, false, false, false, false)

-- The render host on the same take with the same settings (plain values).
local cmd = string.format("'%s' --in '%s/input.wav' --out '%s/reference.wav' --block 1024 --set _kInputGain=%s " ..
                          "--set _kOutputGain=%s --at 0:_kOutputGain=%s > '%s/render.log' 2>&1",
                          render, work, work, os.getenv("ORL_INPUT_GAIN_PLAIN"), os.getenv("ORL_OUTPUT_GAIN_PLAIN"),
                          os.getenv("ORL_OUTPUT_GAIN_PLAIN"), work)
if not os.execute(cmd) then fail("the render host failed") end
local refL, refR, refFrames = read_wav(work .. "/reference.wav")

-- Past the fades and the chain's settling, the two must agree.
local skip = 4096
local last = math.min(outFrames, refFrames) - 256
if last - skip < rate // 2 then fail("too little audio to compare") end
local worst, energy = 0.0, 0.0
for i = skip, last do
  worst = math.max(worst, math.abs(outL[i] - refL[i]), math.abs(outR[i] - refR[i]))
  energy = energy + refL[i] * refL[i]
end
print(string.format("compared %d frames: largest difference %.3g, reference rms %.3g", last - skip + 1, worst,
                    math.sqrt(energy / (last - skip + 1))))
if energy == 0.0 then fail("the reference is silent") end
if worst > tonumber(os.getenv("ORL_TOLERANCE")) then fail(string.format("difference %.3g", worst)) end
print("RESULT ok")
-- Leave without Ardour's teardown, but only once its engine no longer runs the plug-in: exit handlers
-- would otherwise unload the module under a running process thread.
-- The butler gets time to finish the transport work the stop queued (exiting under it crashes Ardour).
pcall(function() AudioEngine:stop(false) end)
ARDOUR.LuaAPI.usleep(500000)
os.exit(0)
