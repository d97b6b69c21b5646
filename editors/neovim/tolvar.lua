-- tolvar's language server in Neovim, for *.asm files.
--
-- Put this file on the runtimepath as lua/tolvar.lua and call, from
-- init.lua,
--
--   require('tolvar').setup()
--
-- or load it where it is: dofile('/path/to/editors/neovim/tolvar.lua').setup().
-- Each buffer of a matching file is attached to `tolvar --lsp`, one server
-- a workspace: the nearest folder at or above the file that holds
-- tolvar.args (the arguments of the workspace's runs), else the file's own
-- folder. Options: cmd (default { 'tolvar', '--lsp' }; { 'tolvar16', '--lsp' }
-- for the compact build), pattern (default { '*.asm' }).
local M = {}

local function workspace_of(path)
  local dir = vim.fn.fnamemodify(path, ':p:h')
  -- findfile's path is a list: spaces and commas in a folder's name are escaped.
  local found = vim.fn.findfile('tolvar.args', dir:gsub('([ ,\\])', '\\%1') .. ';')
  if found ~= '' then
    return vim.fn.fnamemodify(found, ':p:h')
  end
  return dir
end

local clients = {}  -- workspace folder -> client id, where vim.lsp.start is missing

function M.start(bufnr, opts)
  local root = workspace_of(vim.api.nvim_buf_get_name(bufnr))
  local config = {
    name = 'tolvar',
    cmd = opts.cmd,
    root_dir = root,
    workspace_folders = { { uri = vim.uri_from_fname(root), name = root } },
  }
  if vim.lsp.start then
    return vim.lsp.start(config, { bufnr = bufnr })
  end
  -- Neovim 0.7 has no vim.lsp.start: one client a workspace, attached to
  -- each of its buffers.
  local id = clients[root]
  if not id or vim.lsp.client_is_stopped(id) then
    id = vim.lsp.start_client(config)
    clients[root] = id
  end
  if id then
    vim.lsp.buf_attach_client(bufnr, id)
  end
  return id
end

function M.setup(opts)
  opts = vim.tbl_extend('keep', opts or {}, { cmd = { 'tolvar', '--lsp' }, pattern = { '*.asm' } })
  local group = vim.api.nvim_create_augroup('tolvar_lsp', { clear = true })
  vim.api.nvim_create_autocmd({ 'BufReadPost', 'BufNewFile' }, {
    group = group,
    pattern = opts.pattern,
    callback = function(args)
      M.start(args.buf, opts)
    end,
  })
end

return M
